<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Texts</name>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>Willkommen bei Varnello!</translation>
    </message>
    <message>
        <source>Programming: %1 (aka Dervo)</source>
        <translation>Programmierung: %1 (alias Dervo)</translation>
    </message>
    <message>
        <source>Graphics by: %1 and %2</source>
        <translation>Grafiken von: %1 und %2</translation>
    </message>
    <message>
        <source>Varnello is completely free to use. It is written in C++, and its source code is available on the author&apos;s website.</source>
        <translation>Varnello ist völlig kostenlos. Es ist in C++ geschrieben, und sein Quellcode steht auf der Website des Autors.</translation>
    </message>
    <message>
        <source>I recommend %1 for technical information about the MP3 file format.</source>
        <translation>Ich empfehle %1 für technische Informationen zum MP3-Dateiformat.</translation>
    </message>
    <message>
        <source>As with most freeware use this program at your own risk. The author takes no responsibility for whatever might happen.</source>
        <translation>Wie bei den meisten Gratisprogrammen gilt: Benutzung auf eigene Gefahr. Der Autor übernimmt keine Verantwortung für das, was passieren mag.</translation>
    </message>
    <message>
        <source>SURPRISE!</source>
        <translation>ÜBERRASCHUNG!</translation>
    </message>
    <message>
        <source>I hid this feature because I am not sure if it produces the right results. Sometimes it doesn&apos;t agree with what Winamp says!</source>
        <translation>Ich habe diese Funktion versteckt, weil ich nicht sicher bin, ob sie richtige Ergebnisse liefert. Manchmal ist sie anderer Meinung als Winamp!</translation>
    </message>
    <message>
        <source>Anyway...have fun trying it out.</source>
        <translation>Wie auch immer... viel Spaß beim Ausprobieren.</translation>
    </message>
    <message>
        <source>Valid Keywords are:</source>
        <translation>Gültige Schlüsselwörter sind:</translation>
    </message>
    <message>
        <source>Keywords are the place holders for the actual information in the real file name.</source>
        <translation>Schlüsselwörter sind die Platzhalter für die eigentlichen Angaben im wirklichen Dateinamen.</translation>
    </message>
    <message>
        <source>When building format strings make sure keywords are seperated by some other character than a space.</source>
        <translation>Trennen Sie Schlüsselwörter in Formaten durch ein anderes Zeichen als ein Leerzeichen.</translation>
    </message>
    <message>
        <source>For example &apos;%Artist% %Title%&apos; is not a valid format string but &apos;%Artist% : %Title%&apos; is valid.</source>
        <translation>Zum Beispiel ist &apos;%Artist% %Title%&apos; kein gültiges Format, &apos;%Artist% : %Title%&apos; dagegen schon.</translation>
    </message>
    <message>
        <source>To add a new format string and save it permanently enter it and then press return.</source>
        <translation>Um ein neues Format dauerhaft zu speichern, geben Sie es ein und drücken Sie die Eingabetaste.</translation>
    </message>
    <message>
        <source>Also: %Track%, %Skip% and a &apos;/&apos; per folder: &apos;%Artist%/%Title%&apos;.</source>
        <translation>Auch: %Track%, %Skip% und &apos;/&apos; je Ordner: &apos;%Artist%/%Title%&apos;.</translation>
    </message>
    <message>
        <source>A format with %Track%, %Skip% or &apos;/&apos; is read from the file&apos;s path: each &apos;/&apos; stands for one folder, counted back from the file, so &apos;%Artist%/%Album%/%Track% - %Title%&apos; takes the artist from the folder above the album&apos;s.</source>
        <translation>Ein Format mit %Track%, %Skip% oder &apos;/&apos; wird aus dem Pfad der Datei gelesen: jedes &apos;/&apos; steht für einen Ordner, von der Datei aus rückwärts gezählt, also nimmt &apos;%Artist%/%Album%/%Track% - %Title%&apos; den Interpreten aus dem Ordner über dem des Albums.</translation>
    </message>
    <message>
        <source>%Track% is the track number, %Skip% is text to leave out, %Genre% may be a name, and keywords may be written in any case.</source>
        <translation>%Track% ist die Titelnummer, %Skip% ist Text, der übergangen wird, %Genre% darf ein Name sein, und Schlüsselwörter dürfen in beliebiger Groß- und Kleinschreibung stehen.</translation>
    </message>
    <message>
        <source>The text between keywords must be in the file name as it stands, so &apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;. Check &apos;Whole Match&apos; to read any format that way.</source>
        <translation>Der Text zwischen den Schlüsselwörtern muss genau so im Dateinamen stehen, also ergibt &apos;Jay-Z - Song&apos; &apos;Jay-Z&apos;. Mit &apos;Wörtlich&apos; wird jedes Format so gelesen.</translation>
    </message>
    <message>
        <source>A file whose path does not fit the format is left alone.</source>
        <translation>Eine Datei, deren Pfad nicht zum Format passt, bleibt unverändert.</translation>
    </message>
    <message>
        <source>Whole Match</source>
        <translation>Wörtlich</translation>
    </message>
    <message>
        <source>Whole separators: the text between keywords must be in the file name as it stands (&apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;), and keywords may be written in any case. Formats with %Track%, %Skip% or &apos;/&apos; are always read this way.</source>
        <translation>Ganze Trenner: der Text zwischen den Schlüsselwörtern muss genau so im Dateinamen stehen (&apos;Jay-Z - Song&apos; ergibt &apos;Jay-Z&apos;), und Schlüsselwörter dürfen in beliebiger Groß- und Kleinschreibung stehen. Formate mit %Track%, %Skip% oder &apos;/&apos; werden immer so gelesen.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::BatchPreview</name>
    <message>
        <source>No tag</source>
        <translation>Kein Tag</translation>
    </message>
    <message>
        <source>Cannot be tagged: %1</source>
        <translation>Kann nicht getaggt werden: %1</translation>
    </message>
    <message>
        <source> (track %1)</source>
        <translation> (Titelnummer %1)</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files are not tagged</source>
        <translation>Dieser Ordner kann nicht gelesen werden (%1): seine Dateien werden nicht getaggt</translation>
    </message>
    <message>
        <source>Error Opening Directory!</source>
        <translation>Fehler beim Öffnen des Ordners!</translation>
    </message>
    <message>
        <source>No Files Found!</source>
        <translation>Keine Dateien gefunden!</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Current Tag</source>
        <translation>Tag bisher</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Layout</name>
    <message>
        <source>Start Tagging...</source>
        <translation>Taggen starten...</translation>
    </message>
    <message>
        <source>Stop Tagging</source>
        <translation>Taggen anhalten</translation>
    </message>
    <message>
        <source>Get MP3 File Info</source>
        <translation>MP3-Dateiinfo</translation>
    </message>
    <message>
        <source>Write MP3 Tag for One File</source>
        <translation>MP3-Tag für eine Datei schreiben</translation>
    </message>
    <message>
        <source>Write MP3 Tags for Multiple Files</source>
        <translation>MP3-Tags für mehrere Dateien schreiben</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Wählen...</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>MP3-Informationen:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Interpret:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Write Tag...</source>
        <translation>Tag schreiben...</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>File Name Format:</source>
        <translation>Namensformat:</translation>
    </message>
    <message>
        <source>Truncate overlength values at last space instead of last character</source>
        <translation>Zu lange Werte am letzten Leerzeichen kürzen statt am letzten Zeichen</translation>
    </message>
    <message>
        <source>Tag all files (not only .mp3 files)</source>
        <translation>Jede Datei taggen (nicht nur .mp3)</translation>
    </message>
    <message>
        <source>Trim trailing and leading spaces</source>
        <translation>Leerzeichen am Rand entfernen</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>Take Values from ID3v2/APE Tags</source>
        <translation>Werte aus ID3v2-/APE-Tags übernehmen</translation>
    </message>
    <message>
        <source>Set Comment to:</source>
        <translation>Kommentar setzen:</translation>
    </message>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>Willkommen bei Varnello!</translation>
    </message>
    <message>
        <source>&amp;Dervo&apos;s Site:</source>
        <translation>&amp;Dervos Seite:</translation>
    </message>
    <message>
        <source>&amp;%1&apos;s Site:</source>
        <translation>&amp;%1s Seite:</translation>
    </message>
    <message>
        <source>File Information</source>
        <translation>Dateiinformationen</translation>
    </message>
    <message>
        <source>Tag Editor</source>
        <translation>Tag-Editor</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Stapel</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>Enter, Space or a double-click opens the file information view</source>
        <translation>Eingabe, Leertaste oder ein Doppelklick öffnet die Dateiinformationen</translation>
    </message>
    <message>
        <source>Back to the logo</source>
        <translation>Zurück zum Logo</translation>
    </message>
    <message>
        <source>Moves the keyboard focus to the logo</source>
        <translation>Setzt den Tastaturfokus auf das Logo</translation>
    </message>
    <message>
        <source>Lists what a run would write, before anything is written</source>
        <translation>Zeigt, was ein Lauf schreiben würde, bevor etwas geschrieben wird</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>One line per tagged file, its warnings under it, the run&apos;s counts in the last line</source>
        <translation>Eine Zeile je getaggter Datei, darunter ihre Warnungen, in der letzten Zeile die Zahlen des Laufs</translation>
    </message>
    <message>
        <source>Varnello logo</source>
        <translation>Varnello-Logo</translation>
    </message>
    <message>
        <source>Decorative picture</source>
        <translation>Schmuckbild</translation>
    </message>
    <message>
        <source>Only decoration; it does nothing</source>
        <translation>Nur Schmuck; es tut nichts</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::LogCounts</name>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tagged</source>
        <translation>
            <numerusform>%n getaggt</numerusform>
            <numerusform>%n getaggt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n Fehler</numerusform>
            <numerusform>%n Fehler</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n Fehler</numerusform>
            <numerusform>%n Fehler</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with warnings</source>
        <translation>
            <numerusform>%n mit Warnungen</numerusform>
            <numerusform>%n mit Warnungen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>%n unverändert</numerusform>
            <numerusform>%n unverändert</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4</source>
        <translation>%1: %2, %3, %4</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::LogView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Pickers</name>
    <message>
        <source>%1
This file does not exist.
Do you want to create it?</source>
        <translation>%1
Diese Datei gibt es nicht.
Möchten Sie sie anlegen?</translation>
    </message>
    <message>
        <source>Select Mp3 File...</source>
        <translation>MP3-Datei wählen...</translation>
    </message>
    <message>
        <source>MP3 File (*.mp3)</source>
        <translation>MP3-Datei (*.mp3)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Select the directory that contains the MP3s to be tagged...</source>
        <translation>Wählen Sie den Ordner mit den MP3s, die getaggt werden sollen...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::PreviewModel</name>
    <message>
        <source>Warnings</source>
        <translation>Warnungen</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Reasons</name>
    <message>
        <source>no error</source>
        <translation>kein Fehler</translation>
    </message>
    <message>
        <source>empty path</source>
        <translation>leerer Pfad</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>Datei oder Ordner nicht gefunden</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>kein Ordner</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>zu viele Ebenen symbolischer Links</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>Dateiname zu lang</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>locked by another program</source>
        <translation>von einem anderen Programm gesperrt</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine normale Datei</translation>
    </message>
    <message>
        <source>link owned by another user</source>
        <translation>Link gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>moved or replaced while the run was at it</source>
        <translation>verschoben oder ersetzt, während der Lauf daran war</translation>
    </message>
    <message>
        <source>file is shorter than 128 bytes</source>
        <translation>Datei ist kürzer als 128 Bytes</translation>
    </message>
    <message>
        <source>write fell short</source>
        <translation>Schreiben blieb unvollständig</translation>
    </message>
    <message>
        <source>no space left on device</source>
        <translation>kein Platz mehr auf dem Gerät</translation>
    </message>
    <message>
        <source>file size limit exceeded</source>
        <translation>Grenze der Dateigröße überschritten</translation>
    </message>
    <message>
        <source>read failed</source>
        <translation>Lesen fehlgeschlagen</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>zu viele offene Dateien</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>no MPEG audio frame found</source>
        <translation>kein MPEG-Audio-Frame gefunden</translation>
    </message>
    <message>
        <source>not owned by you, or writable by others</source>
        <translation>gehört nicht Ihnen oder ist für andere beschreibbar</translation>
    </message>
    <message>
        <source>not written: the run was stopped</source>
        <translation>nicht geschrieben: der Lauf wurde angehalten</translation>
    </message>
    <message>
        <source>the reader has gone</source>
        <translation>die lesende Seite ist geschlossen</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>beschädigt</translation>
    </message>
    <message>
        <source>its ID3v2 tag is damaged</source>
        <translation>ihr ID3v2-Tag ist beschädigt</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>ihr ID3v2-Tag reicht über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>its ID3v2 tag is larger than the 16 MiB a tag is read up to</source>
        <translation>ihr ID3v2-Tag ist größer als die 16 MiB, bis zu denen ein Tag gelesen wird</translation>
    </message>
    <message>
        <source>its APE tag is damaged</source>
        <translation>ihr APE-Tag ist beschädigt</translation>
    </message>
    <message>
        <source>its APE tag runs past the start of the file</source>
        <translation>ihr APE-Tag reicht über den Dateianfang hinaus</translation>
    </message>
    <message>
        <source>its APE tag is larger than the 16 MiB a tag is read up to</source>
        <translation>ihr APE-Tag ist größer als die 16 MiB, bis zu denen ein Tag gelesen wird</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>eine Datei dieses Namens gibt es schon</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>der Ordner ist nicht leer</translation>
    </message>
    <message>
        <source>on another file system</source>
        <translation>auf einem anderen Dateisystem</translation>
    </message>
    <message>
        <source>the file system cannot rename without the risk of replacing a file</source>
        <translation>das Dateisystem kann nicht umbenennen, ohne zu riskieren, eine Datei zu ersetzen</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Rename</name>
    <message>
        <source>Rename...</source>
        <translation>Benennen</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Wählen...</translation>
    </message>
    <message>
        <source>New Name Format:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Rename all files (not only .mp3 files)</source>
        <translation>Jede Datei umbenennen (nicht nur .mp3)</translation>
    </message>
    <message>
        <source>Start Renaming...</source>
        <translation>Umbenennen starten...</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>Each file is named from its ID3v1 tag by the format and keeps its extension; a &quot;/&quot; makes folders under the directory, as in %Artist%/%Album%/%Track% - %Title%. No file is ever replaced, and Ctrl+Z undoes the newest rename run.</source>
        <translation>Jede Datei wird nach dem Format aus ihrem ID3v1-Tag benannt und behält ihre Endung; ein „/“ legt Ordner unter dem Ordner an, wie in %Artist%/%Album%/%Track% - %Title%. Keine Datei wird je ersetzt, und Strg+Z macht das letzte Umbenennen rückgängig.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Opens the view that names each file from its tag</source>
        <translation>Öffnet die Ansicht, die jede Datei nach ihrem Tag benennt</translation>
    </message>
    <message>
        <source>Name each file from its tag</source>
        <translation>Jede Datei nach ihrem Tag benennen</translation>
    </message>
    <message>
        <source>Lists the name each file would get, before anything is renamed</source>
        <translation>Zeigt, welchen Namen jede Datei bekäme, bevor etwas umbenannt wird</translation>
    </message>
    <message>
        <source>Renaming Progress</source>
        <translation>Fortschritt des Umbenennens</translation>
    </message>
    <message>
        <source>One line per file, its old and new name or why it keeps its name; the run&apos;s counts in the last line</source>
        <translation>Eine Zeile je Datei, ihr alter und neuer Name oder warum sie ihren Namen behält; in der letzten Zeile die Zahlen des Laufs</translation>
    </message>
    <message>
        <source>Stop Renaming</source>
        <translation>Umbenennen anhalten</translation>
    </message>
    <message>
        <source>Files cannot be named by &quot;%1&quot;: %2.</source>
        <translation>Dateien können nicht nach „%1“ benannt werden: %2.</translation>
    </message>
    <message>
        <source>The names &quot;Start Renaming...&quot; would give the files of %1, before anything is renamed:</source>
        <translation>Die Namen, die „Umbenennen starten...“ den Dateien in %1 geben würde, bevor etwas umbenannt wird:</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Vom Benutzer vor der ersten Datei angehalten.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Vom Benutzer nach %1 angehalten.</translation>
    </message>
    <message>
        <source>Undo This Run...</source>
        <translation>Diesen Lauf rückgängig machen...</translation>
    </message>
    <message>
        <source>it has no ID3v1 tag</source>
        <translation>sie hat keinen ID3v1-Tag</translation>
    </message>
    <message>
        <source>its tag has no %1</source>
        <translation>ihr Tag hat kein Feld %1</translation>
    </message>
    <message>
        <source>its extension alone is longer than a file name may be</source>
        <translation>schon ihre Endung ist länger, als ein Dateiname sein darf</translation>
    </message>
    <message>
        <source>another file of this run was given the name %1</source>
        <translation>eine andere Datei dieses Laufs bekam den Namen %1</translation>
    </message>
    <message>
        <source>%1 exists</source>
        <translation>%1 gibt es schon</translation>
    </message>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to rename</source>
        <translation>
            <numerusform>%n umzubenennen</numerusform>
            <numerusform>%n umzubenennen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n renamed</source>
        <translation>
            <numerusform>%n umbenannt</numerusform>
            <numerusform>%n umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n Fehler</numerusform>
            <numerusform>%n Fehler</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n Fehler</numerusform>
            <numerusform>%n Fehler</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n already named so</source>
        <translation>
            <numerusform>%n schon so benannt</numerusform>
            <numerusform>%n schon so benannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>%n unverändert</numerusform>
            <numerusform>%n unverändert</numerusform>
        </translation>
    </message>
    <message>
        <source> - already has this name</source>
        <translation> - hat diesen Namen schon</translation>
    </message>
    <message>
        <source> - left alone: %1</source>
        <translation> - unverändert: %1</translation>
    </message>
    <message>
        <source>%1 - this folder cannot be read (%2); its files keep their names</source>
        <translation>%1 - dieser Ordner kann nicht gelesen werden (%2); seine Dateien behalten ihre Namen</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but this run cannot be undone.</source>
        <translation>Das Journal kann nicht geschrieben werden (%1: %2): die Dateien werden dennoch umbenannt, aber dieser Lauf kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but only the renames before this can be undone.</source>
        <translation>Das Journal kann nicht geschrieben werden (%1: %2): die Dateien werden dennoch umbenannt, aber nur das Umbenennen bis hierher kann rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Left alone: %1</source>
        <translation>Unverändert: %1</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files keep their names</source>
        <translation>Dieser Ordner kann nicht gelesen werden (%1): seine Dateien behalten ihre Namen</translation>
    </message>
    <message>
        <source>Old Name</source>
        <translation>Alter Name</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Neuer Name</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::UndoText</name>
    <message>
        <source>changed since the run, left alone</source>
        <translation>seit dem Lauf geändert, nicht angetastet</translation>
    </message>
    <message>
        <source>missing, left alone</source>
        <translation>fehlt, nicht angetastet</translation>
    </message>
    <message>
        <source>locked by another program, left alone</source>
        <translation>von einem anderen Programm gesperrt, nicht angetastet</translation>
    </message>
    <message>
        <source>%1, left alone</source>
        <translation>%1, nicht angetastet</translation>
    </message>
    <message>
        <source>Undo the batch run over %1 of %2?</source>
        <translation>Den Stapellauf über %1 vom %2 rückgängig machen?</translation>
    </message>
    <message>
        <source>Undo the tag written to %1 of %2?</source>
        <translation>Das in %1 geschriebene Tag vom %2 rückgängig machen?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back what it held before it.</source>
        <translation>
            <numerusform>%n Datei bekommt zurück, was sie davor enthielt.</numerusform>
            <numerusform>%n Dateien bekommen zurück, was sie davor enthielten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back what they held before it.</source>
        <translation>
            <numerusform>%n Datei bekommt zurück, was sie davor enthielt.</numerusform>
            <numerusform>%n Dateien bekommen zurück, was sie davor enthielten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing left to undo.</source>
        <translation>Nichts mehr rückgängig zu machen.</translation>
    </message>
    <message>
        <source>This run is already undone; nothing left to undo.</source>
        <translation>Dieser Lauf ist schon rückgängig gemacht; nichts mehr zu tun.</translation>
    </message>
    <message>
        <source>This run is not in the journal.</source>
        <translation>Dieser Lauf steht nicht im Journal.</translation>
    </message>
    <message>
        <source>The journal cannot be read (%1).</source>
        <translation>Das Journal kann nicht gelesen werden (%1).</translation>
    </message>
    <message>
        <source>The journal is not used (%1); nothing was undone.</source>
        <translation>Das Journal wird nicht benutzt (%1); nichts wurde rückgängig gemacht.</translation>
    </message>
    <message>
        <source>This run is still being written; undo it once it has ended. Nothing was undone.</source>
        <translation>Dieser Lauf wird noch geschrieben; machen Sie ihn rückgängig, wenn er zu Ende ist. Nichts wurde rückgängig gemacht.</translation>
    </message>
    <message>
        <source>This run recorded nothing (its journal could not be written), so none of its files can be undone.</source>
        <translation>Dieser Lauf hat nichts aufgezeichnet (sein Journal konnte nicht geschrieben werden), darum kann keine seiner Dateien zurückgeholt werden.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n file.</source>
        <translation>
            <numerusform>%1 von %n Datei wiederhergestellt.</numerusform>
            <numerusform>%1 von %n Dateien wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n files.</source>
        <translation>
            <numerusform>%1 von %n Datei wiederhergestellt.</numerusform>
            <numerusform>%1 von %n Dateien wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The journal of this run is incomplete (%1); those files cannot be undone.</source>
        <translation>Das Journal dieses Laufs ist unvollständig (%1); diese Dateien können nicht zurückgeholt werden.</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>beschädigt</translation>
    </message>
    <message>
        <source>%1 not recorded</source>
        <translation>%1 nicht aufgezeichnet</translation>
    </message>
    <message>
        <source>at least %1 not recorded</source>
        <translation>mindestens %1 nicht aufgezeichnet</translation>
    </message>
    <message>
        <source>The run cannot be marked undone (%1).</source>
        <translation>Der Lauf kann nicht als rückgängig gemacht markiert werden (%1).</translation>
    </message>
    <message>
        <source>another file has this name since the run, left alone</source>
        <translation>seit dem Lauf trägt eine andere Datei diesen Namen, nicht angetastet</translation>
    </message>
    <message>
        <source>%1 is another file&apos;s name now, left alone</source>
        <translation>%1 ist jetzt der Name einer anderen Datei, nicht angetastet</translation>
    </message>
    <message>
        <source>holds what the run did not put there, left alone</source>
        <translation>enthält, was der Lauf nicht hineingelegt hat, nicht angetastet</translation>
    </message>
    <message>
        <source>Undo the rename run over %1 of %2?</source>
        <translation>Den Umbenennungslauf über %1 vom %2 rückgängig machen?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back the name it had before it.</source>
        <translation>
            <numerusform>%n Datei bekommt den Namen zurück, den sie davor hatte.</numerusform>
            <numerusform>%n Dateien bekommen die Namen zurück, die sie davor hatten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back the names they had before it.</source>
        <translation>
            <numerusform>%n Datei bekommt den Namen zurück, den sie davor hatte.</numerusform>
            <numerusform>%n Dateien bekommen die Namen zurück, die sie davor hatten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n file.</source>
        <translation>
            <numerusform>%1 von %n Datei zurückbenannt.</numerusform>
            <numerusform>%1 von %n Dateien zurückbenannt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n files.</source>
        <translation>
            <numerusform>%1 von %n Datei zurückbenannt.</numerusform>
            <numerusform>%1 von %n Dateien zurückbenannt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folder.</source>
        <translation>
            <numerusform>%1 von %n Ordner entfernt.</numerusform>
            <numerusform>%1 von %n Ordnern entfernt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folders.</source>
        <translation>
            <numerusform>%1 von %n Ordner entfernt.</numerusform>
            <numerusform>%1 von %n Ordnern entfernt.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Warnings</name>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Titelnummer</translation>
    </message>
    <message>
        <source>%1 is not set: the text that should end it is not in the name</source>
        <translation>%1 ist nicht gesetzt: der Text, der den Wert beenden sollte, steht nicht im Namen</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters and is cut</source>
        <translation>%1 ist länger als %2 Zeichen und wird gekürzt</translation>
    </message>
    <message>
        <source>%1 is outside 0 to 255 and is cut</source>
        <translation>%1 liegt außerhalb von 0 bis 255 und wird gekürzt</translation>
    </message>
    <message>
        <source>%1 has characters that code page %3 cannot hold; they are written as &quot;?&quot;</source>
        <translation>%1 enthält Zeichen, die Codepage %3 nicht kennt; sie werden als &quot;?&quot; geschrieben</translation>
    </message>
    <message>
        <source>%1 has a character that only code page 1252 has (€, curly quotes, dashes, ...); most other programs read ID3v1 as ISO-8859-1 and show another one there</source>
        <translation>%1 enthält ein Zeichen, das nur Codepage 1252 kennt (€, typografische Anführungszeichen, Gedankenstriche, ...); die meisten anderen Programme lesen ID3v1 als ISO-8859-1 und zeigen dort ein anderes</translation>
    </message>
    <message>
        <source>%1 is written in Latin letters: &apos;%4&apos;</source>
        <translation>%1 wird in lateinischen Buchstaben geschrieben: &apos;%4&apos;</translation>
    </message>
    <message>
        <source>%1 &apos;%4&apos; has no ID3v1 number</source>
        <translation>%1 &apos;%4&apos; hat keine ID3v1-Nummer</translation>
    </message>
    <message>
        <source>Its ID3v2 tag still says %1 &apos;%4&apos;; players read that first</source>
        <translation>Das ID3v2-Tag der Datei sagt noch %1 &apos;%4&apos;; Player lesen das zuerst</translation>
    </message>
    <message>
        <source>It has no ID3v2 or APE tag to take the values from: it is left alone</source>
        <translation>Die Datei hat kein ID3v2- oder APE-Tag, aus dem die Werte kommen könnten: sie bleibt unverändert</translation>
    </message>
    <message>
        <source>A value</source>
        <translation>Ein Wert</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The format&apos;s &quot;%1&quot; is no keyword and is matched as text</source>
        <translation>&quot;%1&quot; im Format ist kein Schlüsselwort und wird als Text verglichen</translation>
    </message>
    <message>
        <source>Keywords are case-sensitive: the format&apos;s &quot;%1&quot; is matched as text, not as %2</source>
        <translation>Schlüsselwörter unterscheiden Groß- und Kleinschreibung: &quot;%1&quot; im Format wird als Text verglichen, nicht als %2</translation>
    </message>
    <message>
        <source>%1: only the first %2 characters are stored; &quot;%3&quot; is cut off</source>
        <translation>%1: nur die ersten %2 Zeichen werden gespeichert; &quot;%3&quot; wird abgeschnitten</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; it is written as &quot;?&quot;</source>
        <translation>%1: Codepage %2 kennt kein %3; es wird als &quot;?&quot; geschrieben</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; they are written as &quot;?&quot;</source>
        <translation>%1: Codepage %2 kennt kein %3; sie werden als &quot;?&quot; geschrieben</translation>
    </message>
    <message>
        <source>%1 is not a number from 1 to 255: no track is written</source>
        <translation>%1 ist keine Zahl von 1 bis 255: es wird keine Titelnummer geschrieben</translation>
    </message>
    <message>
        <source>%1 has no room: the comment is longer than 28 characters, so no track is written</source>
        <translation>Für %1 ist kein Platz: der Kommentar ist länger als 28 Zeichen, daher wird keine Titelnummer geschrieben</translation>
    </message>
    <message>
        <source>%1 is neither a number from 0 to 255 nor a genre name: it is not set</source>
        <translation>%1 ist weder eine Zahl von 0 bis 255 noch ein Genrename: es wird nicht gesetzt</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;.&quot; of the name, not at the extension&apos;s</source>
        <translation>%1 endet am ersten &quot;.&quot; des Namens, nicht an dem der Endung</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, not at the &quot;%3&quot; before the extension</source>
        <translation>%1 endet am ersten &quot;%2&quot; des Namens, nicht am &quot;%3&quot; vor der Endung</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, inside the value: the format&apos;s &quot;%3&quot; comes later</source>
        <translation>%1 endet am ersten &quot;%2&quot; des Namens, mitten im Wert: das &quot;%3&quot; des Formats kommt erst später</translation>
    </message>
    <message>
        <source>; &quot;Whole Match&quot; reads the name as the format means it</source>
        <translation>; &quot;Wörtlich&quot; liest den Namen so, wie das Format ihn meint</translation>
    </message>
    <message>
        <source>The path has fewer folder levels than the format: the file is left alone</source>
        <translation>Der Pfad hat weniger Ordnerebenen als das Format: die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>An empty level of the format matches no folder: the file is left alone</source>
        <translation>Eine leere Ebene des Formats passt auf keinen Ordner: die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>Its name has no number where the format has %Track%: the file is left alone</source>
        <translation>Der Name hat keine Zahl, wo das Format %Track% hat: die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>The separator &quot;%1&quot; is not in the path where the format needs it: the file is left alone</source>
        <translation>Der Trenner &quot;%1&quot; steht nicht dort im Pfad, wo das Format ihn braucht: die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>The format&apos;s %1 is followed by %2 with nothing between them: %1 stays empty</source>
        <translation>Im Format folgt auf %1 direkt %2, ohne etwas dazwischen: %1 bleibt leer</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmHelpPopup</name>
    <message>
        <source>Tips...</source>
        <translation>Tipps...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmMain</name>
    <message>
        <source>Undo This Run...</source>
        <translation>Diesen Lauf rückgängig machen...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Not every value will be stored as typed:

%1

Write the tag anyway?</source>
        <translation>Nicht jeder Wert wird so gespeichert, wie er eingegeben ist:

%1

Das Tag trotzdem schreiben?</translation>
    </message>
    <message>
        <source>Write Tag</source>
        <translation>Tag schreiben</translation>
    </message>
    <message>
        <source>The comment is longer than 28 characters and takes the place of the file&apos;s track number %1.

Write the tag without the track number?</source>
        <translation>Der Kommentar ist länger als 28 Zeichen und nimmt den Platz der Titelnummer %1 der Datei ein.

Das Tag ohne die Titelnummer schreiben?</translation>
    </message>
    <message>
        <source>Error writing MP3 Tag.</source>
        <translation>Fehler beim Schreiben des MP3-Tags.</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Tag has been written.</source>
        <translation>Das Tag wurde geschrieben.</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>Erfolg!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>What &quot;%1&quot; would write into each file of %2, before anything is written:</source>
        <translation>Was „%1“ in jede Datei von %2 schreiben würde, bevor etwas geschrieben wird:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Vom Benutzer vor der ersten Datei angehalten.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Vom Benutzer nach %1 angehalten.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmPreview</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Only files with warnings</source>
        <translation>Nur Dateien mit Warnungen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message numerus="yes">
        <source>%n file, %1 with warnings</source>
        <translation>
            <numerusform>%n Datei, %1 mit Warnungen</numerusform>
            <numerusform>%n Dateien, %1 mit Warnungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files, %1 with warnings</source>
        <translation>
            <numerusform>%n Datei, %1 mit Warnungen</numerusform>
            <numerusform>%n Dateien, %1 mit Warnungen</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading... %1</source>
        <translation>Wird gelesen... %1</translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>Angehalten: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Start Tagging...</source>
        <translation>Taggen starten...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplash</name>
    <message>
        <source>Click here to start</source>
        <translation>Zum Starten hier klicken</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplashOut</name>
    <message>
        <source>Thanks for using...</source>
        <translation>Danke fürs Benutzen...</translation>
    </message>
</context>
</TS>
