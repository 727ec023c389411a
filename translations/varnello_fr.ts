<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Texts</name>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>Bienvenue dans Varnello&#xa0;!</translation>
    </message>
    <message>
        <source>Programming: %1 (aka Dervo)</source>
        <translation>Programmation&#xa0;: %1 (alias Dervo)</translation>
    </message>
    <message>
        <source>Graphics by: %1 and %2</source>
        <translation>Graphismes&#xa0;: %1 et %2</translation>
    </message>
    <message>
        <source>Varnello is completely free to use. It is written in C++, and its source code is available on the author&apos;s website.</source>
        <translation>Varnello est entièrement gratuit. Il est écrit en C++, et son code source est disponible sur le site de l&apos;auteur.</translation>
    </message>
    <message>
        <source>I recommend %1 for technical information about the MP3 file format.</source>
        <translation>Je recommande %1 pour les informations techniques sur le format de fichier MP3.</translation>
    </message>
    <message>
        <source>As with most freeware use this program at your own risk. The author takes no responsibility for whatever might happen.</source>
        <translation>Comme pour la plupart des logiciels gratuits, vous utilisez ce programme à vos risques et périls. L&apos;auteur décline toute responsabilité quoi qu&apos;il arrive.</translation>
    </message>
    <message>
        <source>SURPRISE!</source>
        <translation>SURPRISE&#xa0;!</translation>
    </message>
    <message>
        <source>I hid this feature because I am not sure if it produces the right results. Sometimes it doesn&apos;t agree with what Winamp says!</source>
        <translation>J&apos;ai caché cette fonction car je ne suis pas sûr qu&apos;elle donne les bons résultats. Parfois, elle n&apos;est pas d&apos;accord avec Winamp&#xa0;!</translation>
    </message>
    <message>
        <source>Anyway...have fun trying it out.</source>
        <translation>Bref... amusez-vous bien à l&apos;essayer.</translation>
    </message>
    <message>
        <source>Valid Keywords are:</source>
        <translation>Les mots-clés valides sont&#xa0;:</translation>
    </message>
    <message>
        <source>Keywords are the place holders for the actual information in the real file name.</source>
        <translation>Les mots-clés tiennent la place des informations réelles dans le vrai nom de fichier.</translation>
    </message>
    <message>
        <source>When building format strings make sure keywords are seperated by some other character than a space.</source>
        <translation>En composant un format, veillez à séparer les mots-clés par un autre caractère qu&apos;une espace.</translation>
    </message>
    <message>
        <source>For example &apos;%Artist% %Title%&apos; is not a valid format string but &apos;%Artist% : %Title%&apos; is valid.</source>
        <translation>Par exemple, &apos;%Artist% %Title%&apos; n&apos;est pas un format valide, mais &apos;%Artist% : %Title%&apos; l&apos;est.</translation>
    </message>
    <message>
        <source>To add a new format string and save it permanently enter it and then press return.</source>
        <translation>Pour ajouter un nouveau format et l&apos;enregistrer pour de bon, saisissez-le puis appuyez sur Entrée.</translation>
    </message>
    <message>
        <source>Also: %Track%, %Skip% and a &apos;/&apos; per folder: &apos;%Artist%/%Title%&apos;.</source>
        <translation>Aussi&#xa0;: %Track%, %Skip% et &apos;/&apos; par dossier&#xa0;: &apos;%Artist%/%Title%&apos;.</translation>
    </message>
    <message>
        <source>A format with %Track%, %Skip% or &apos;/&apos; is read from the file&apos;s path: each &apos;/&apos; stands for one folder, counted back from the file, so &apos;%Artist%/%Album%/%Track% - %Title%&apos; takes the artist from the folder above the album&apos;s.</source>
        <translation>Un format avec %Track%, %Skip% ou &apos;/&apos; se lit dans le chemin du fichier&#xa0;: chaque &apos;/&apos; compte pour un dossier, en remontant depuis le fichier&#xa0;; ainsi &apos;%Artist%/%Album%/%Track% - %Title%&apos; prend l&apos;artiste dans le dossier au-dessus de celui de l&apos;album.</translation>
    </message>
    <message>
        <source>%Track% is the track number, %Skip% is text to leave out, %Genre% may be a name, and keywords may be written in any case.</source>
        <translation>%Track% est le numéro de piste, %Skip% un texte à ignorer, %Genre% peut être un nom, et les mots-clés s&apos;écrivent en majuscules ou en minuscules, au choix.</translation>
    </message>
    <message>
        <source>The text between keywords must be in the file name as it stands, so &apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;. Check &apos;Whole Match&apos; to read any format that way.</source>
        <translation>Le texte entre les mots-clés doit figurer tel quel dans le nom du fichier&#xa0;: &apos;Jay-Z - Song&apos; donne donc &apos;Jay-Z&apos;. Cochez &apos;Littéral&apos; pour lire ainsi tout format.</translation>
    </message>
    <message>
        <source>A file whose path does not fit the format is left alone.</source>
        <translation>Un fichier dont le chemin ne correspond pas au format est laissé tel quel.</translation>
    </message>
    <message>
        <source>Whole Match</source>
        <translation>Littéral</translation>
    </message>
    <message>
        <source>Whole separators: the text between keywords must be in the file name as it stands (&apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;), and keywords may be written in any case. Formats with %Track%, %Skip% or &apos;/&apos; are always read this way.</source>
        <translation>Séparateurs entiers&#xa0;: le texte entre les mots-clés doit figurer tel quel dans le nom du fichier (&apos;Jay-Z - Song&apos; donne &apos;Jay-Z&apos;), et les mots-clés s&apos;écrivent en majuscules ou en minuscules, au choix. Les formats avec %Track%, %Skip% ou &apos;/&apos; se lisent toujours ainsi.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::BatchPreview</name>
    <message>
        <source>No tag</source>
        <translation>Aucun tag</translation>
    </message>
    <message>
        <source>Cannot be tagged: %1</source>
        <translation>Impossible à taguer&#xa0;: %1</translation>
    </message>
    <message>
        <source> (track %1)</source>
        <translation> (piste %1)</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files are not tagged</source>
        <translation>Ce dossier est illisible (%1)&#xa0;: ses fichiers ne sont pas tagués</translation>
    </message>
    <message>
        <source>Error Opening Directory!</source>
        <translation>Erreur à l&apos;ouverture du dossier&#xa0;!</translation>
    </message>
    <message>
        <source>No Files Found!</source>
        <translation>Aucun fichier trouvé&#xa0;!</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Current Tag</source>
        <translation>Tag actuel</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Layout</name>
    <message>
        <source>Start Tagging...</source>
        <translation>Taguer les fichiers...</translation>
    </message>
    <message>
        <source>Stop Tagging</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Get MP3 File Info</source>
        <translation>Infos du fichier MP3</translation>
    </message>
    <message>
        <source>Write MP3 Tag for One File</source>
        <translation>Écrire le tag MP3 d&apos;un fichier</translation>
    </message>
    <message>
        <source>Write MP3 Tags for Multiple Files</source>
        <translation>Écrire les tags MP3 de plusieurs fichiers</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Fichier&#xa0;:</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>Informations MP3&#xa0;:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artiste&#xa0;:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titre&#xa0;:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Album&#xa0;:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Remarque&#xa0;:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Année&#xa0;:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre&#xa0;:</translation>
    </message>
    <message>
        <source>Write Tag...</source>
        <translation>Écrire le tag...</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Dossier&#xa0;:</translation>
    </message>
    <message>
        <source>File Name Format:</source>
        <translation>Format du nom&#xa0;:</translation>
    </message>
    <message>
        <source>Truncate overlength values at last space instead of last character</source>
        <translation>Couper les valeurs trop longues à la dernière espace, pas en plein mot</translation>
    </message>
    <message>
        <source>Tag all files (not only .mp3 files)</source>
        <translation>Taguer tout fichier (pas que .mp3)</translation>
    </message>
    <message>
        <source>Trim trailing and leading spaces</source>
        <translation>Ôter les espaces en début et en fin</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Inclure les sous-dossiers</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Aperçu...</translation>
    </message>
    <message>
        <source>Take Values from ID3v2/APE Tags</source>
        <translation>Prendre les valeurs des tags ID3v2/APE</translation>
    </message>
    <message>
        <source>Set Comment to:</source>
        <translation>Commentaire&#xa0;:</translation>
    </message>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>Bienvenue dans Varnello&#xa0;!</translation>
    </message>
    <message>
        <source>&amp;Dervo&apos;s Site:</source>
        <translation>Site de &amp;Dervo&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;%1&apos;s Site:</source>
        <translation>Site de &amp;%1&#xa0;:</translation>
    </message>
    <message>
        <source>File Information</source>
        <translation>Informations du fichier</translation>
    </message>
    <message>
        <source>Tag Editor</source>
        <translation>Éditeur de tag</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Par lot</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Bienvenue</translation>
    </message>
    <message>
        <source>Enter, Space or a double-click opens the file information view</source>
        <translation>Entrée, Espace ou un double-clic ouvre la vue des informations du fichier</translation>
    </message>
    <message>
        <source>Back to the logo</source>
        <translation>Retour au logo</translation>
    </message>
    <message>
        <source>Moves the keyboard focus to the logo</source>
        <translation>Place le focus du clavier sur le logo</translation>
    </message>
    <message>
        <source>Lists what a run would write, before anything is written</source>
        <translation>Montre ce qu&apos;un traitement écrirait, avant que rien ne soit écrit</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>One line per tagged file, its warnings under it, the run&apos;s counts in the last line</source>
        <translation>Une ligne par fichier tagué, ses avertissements en dessous, les totaux du traitement sur la dernière ligne</translation>
    </message>
    <message>
        <source>Varnello logo</source>
        <translation>Logo de Varnello</translation>
    </message>
    <message>
        <source>Decorative picture</source>
        <translation>Image décorative</translation>
    </message>
    <message>
        <source>Only decoration; it does nothing</source>
        <translation>Simple décoration, sans effet</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::LogCounts</name>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tagged</source>
        <translation>
            <numerusform>%n tagué</numerusform>
            <numerusform>%n tagués</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n erreur</numerusform>
            <numerusform>%n erreurs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n erreur</numerusform>
            <numerusform>%n erreurs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with warnings</source>
        <translation>
            <numerusform>%n avec avertissements</numerusform>
            <numerusform>%n avec avertissements</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1&#xa0;: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>%n laissé tel quel</numerusform>
            <numerusform>%n laissés tels quels</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4</source>
        <translation>%1&#xa0;: %2, %3, %4</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::LogView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Pickers</name>
    <message>
        <source>%1
This file does not exist.
Do you want to create it?</source>
        <translation>%1
Ce fichier n&apos;existe pas.
Voulez-vous le créer&#xa0;?</translation>
    </message>
    <message>
        <source>Select Mp3 File...</source>
        <translation>Choisir un fichier MP3...</translation>
    </message>
    <message>
        <source>MP3 File (*.mp3)</source>
        <translation>Fichier MP3 (*.mp3)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>Select the directory that contains the MP3s to be tagged...</source>
        <translation>Choisissez le dossier qui contient les MP3 à taguer...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::PreviewModel</name>
    <message>
        <source>Warnings</source>
        <translation>Avertissements</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Reasons</name>
    <message>
        <source>no error</source>
        <translation>aucune erreur</translation>
    </message>
    <message>
        <source>empty path</source>
        <translation>chemin vide</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>fichier ou dossier introuvable</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>ce n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>trop de niveaux de liens symboliques</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>nom de fichier trop long</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>locked by another program</source>
        <translation>verrouillé par un autre programme</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>link owned by another user</source>
        <translation>lien appartenant à un autre utilisateur</translation>
    </message>
    <message>
        <source>moved or replaced while the run was at it</source>
        <translation>déplacé ou remplacé pendant que le traitement s&apos;en occupait</translation>
    </message>
    <message>
        <source>file is shorter than 128 bytes</source>
        <translation>le fichier fait moins de 128 octets</translation>
    </message>
    <message>
        <source>write fell short</source>
        <translation>l&apos;écriture est restée incomplète</translation>
    </message>
    <message>
        <source>no space left on device</source>
        <translation>plus d&apos;espace sur le périphérique</translation>
    </message>
    <message>
        <source>file size limit exceeded</source>
        <translation>taille de fichier maximale dépassée</translation>
    </message>
    <message>
        <source>read failed</source>
        <translation>échec de la lecture</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>erreur d&apos;entrée/sortie</translation>
    </message>
    <message>
        <source>no MPEG audio frame found</source>
        <translation>aucune trame audio MPEG trouvée</translation>
    </message>
    <message>
        <source>not owned by you, or writable by others</source>
        <translation>ne vous appartient pas, ou modifiable par d&apos;autres</translation>
    </message>
    <message>
        <source>not written: the run was stopped</source>
        <translation>pas écrit&#xa0;: le traitement a été arrêté</translation>
    </message>
    <message>
        <source>the reader has gone</source>
        <translation>l&apos;autre bout du tube est fermé</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>endommagé</translation>
    </message>
    <message>
        <source>its ID3v2 tag is damaged</source>
        <translation>son tag ID3v2 est endommagé</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>son tag ID3v2 dépasse la fin du fichier</translation>
    </message>
    <message>
        <source>its ID3v2 tag is larger than the 16 MiB a tag is read up to</source>
        <translation>son tag ID3v2 dépasse les 16 Mio jusqu&apos;auxquels un tag est lu</translation>
    </message>
    <message>
        <source>its APE tag is damaged</source>
        <translation>son tag APE est endommagé</translation>
    </message>
    <message>
        <source>its APE tag runs past the start of the file</source>
        <translation>son tag APE dépasse le début du fichier</translation>
    </message>
    <message>
        <source>its APE tag is larger than the 16 MiB a tag is read up to</source>
        <translation>son tag APE dépasse les 16 Mio jusqu&apos;auxquels un tag est lu</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>un fichier de ce nom existe déjà</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>le dossier n&apos;est pas vide</translation>
    </message>
    <message>
        <source>on another file system</source>
        <translation>sur un autre système de fichiers</translation>
    </message>
    <message>
        <source>the file system cannot rename without the risk of replacing a file</source>
        <translation>le système de fichiers ne peut pas renommer sans risquer de remplacer un fichier</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Rename</name>
    <message>
        <source>Rename...</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Dossier&#xa0;:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>New Name Format:</source>
        <translation>Nouveau nom&#xa0;:</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Inclure les sous-dossiers</translation>
    </message>
    <message>
        <source>Rename all files (not only .mp3 files)</source>
        <translation>Renommer tout fichier (pas que .mp3)</translation>
    </message>
    <message>
        <source>Start Renaming...</source>
        <translation>Renommer les fichiers...</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Aperçu...</translation>
    </message>
    <message>
        <source>Each file is named from its ID3v1 tag by the format and keeps its extension; a &quot;/&quot; makes folders under the directory, as in %Artist%/%Album%/%Track% - %Title%. No file is ever replaced, and Ctrl+Z undoes the newest rename run.</source>
        <translation>Chaque fichier est nommé d’après son tag ID3v1 selon le format et garde son extension&#xa0;; un «&#xa0;/&#xa0;» crée des dossiers sous le dossier, comme dans %Artist%/%Album%/%Track% - %Title%. Aucun fichier n’est jamais remplacé, et Ctrl+Z annule le dernier renommage.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Opens the view that names each file from its tag</source>
        <translation>Ouvre la vue qui nomme chaque fichier d’après son tag</translation>
    </message>
    <message>
        <source>Name each file from its tag</source>
        <translation>Nommer chaque fichier d’après son tag</translation>
    </message>
    <message>
        <source>Lists the name each file would get, before anything is renamed</source>
        <translation>Liste le nom que chaque fichier recevrait, avant tout renommage</translation>
    </message>
    <message>
        <source>Renaming Progress</source>
        <translation>Progression du renommage</translation>
    </message>
    <message>
        <source>One line per file, its old and new name or why it keeps its name; the run&apos;s counts in the last line</source>
        <translation>Une ligne par fichier, son ancien et son nouveau nom ou pourquoi il garde son nom&#xa0;; les comptes du traitement sur la dernière ligne</translation>
    </message>
    <message>
        <source>Stop Renaming</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Files cannot be named by &quot;%1&quot;: %2.</source>
        <translation>Les fichiers ne peuvent pas être nommés par «&#xa0;%1&#xa0;»&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The names &quot;Start Renaming...&quot; would give the files of %1, before anything is renamed:</source>
        <translation>Les noms que «&#xa0;Renommer les fichiers...&#xa0;» donnerait aux fichiers de %1, avant tout renommage&#xa0;:</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Arrêté par l&apos;utilisateur avant le premier fichier.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Arrêté par l&apos;utilisateur après %1.</translation>
    </message>
    <message>
        <source>Undo This Run...</source>
        <translation>Annuler ce traitement...</translation>
    </message>
    <message>
        <source>it has no ID3v1 tag</source>
        <translation>il n’a pas de tag ID3v1</translation>
    </message>
    <message>
        <source>its tag has no %1</source>
        <translation>son tag n’a pas de champ %1</translation>
    </message>
    <message>
        <source>its extension alone is longer than a file name may be</source>
        <translation>son extension seule est plus longue qu’un nom de fichier ne peut l’être</translation>
    </message>
    <message>
        <source>another file of this run was given the name %1</source>
        <translation>un autre fichier de ce traitement a reçu le nom %1</translation>
    </message>
    <message>
        <source>%1 exists</source>
        <translation>%1 existe déjà</translation>
    </message>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to rename</source>
        <translation>
            <numerusform>%n à renommer</numerusform>
            <numerusform>%n à renommer</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n renamed</source>
        <translation>
            <numerusform>%n renommé</numerusform>
            <numerusform>%n renommés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n erreur</numerusform>
            <numerusform>%n erreurs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n erreur</numerusform>
            <numerusform>%n erreurs</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1&#xa0;: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n already named so</source>
        <translation>
            <numerusform>%n déjà nommé ainsi</numerusform>
            <numerusform>%n déjà nommés ainsi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>%n laissé tel quel</numerusform>
            <numerusform>%n laissés tels quels</numerusform>
        </translation>
    </message>
    <message>
        <source> - already has this name</source>
        <translation> - a déjà ce nom</translation>
    </message>
    <message>
        <source> - left alone: %1</source>
        <translation> - laissé tel quel&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 - this folder cannot be read (%2); its files keep their names</source>
        <translation>%1 - ce dossier est illisible (%2)&#xa0;; ses fichiers gardent leur nom</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but this run cannot be undone.</source>
        <translation>Le journal ne peut pas être écrit (%1&#xa0;: %2)&#xa0;: les fichiers sont tout de même renommés, mais ce traitement ne pourra pas être annulé.</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but only the renames before this can be undone.</source>
        <translation>Le journal ne peut pas être écrit (%1&#xa0;: %2)&#xa0;: les fichiers sont tout de même renommés, mais seuls les renommages d’avant pourront être annulés.</translation>
    </message>
    <message>
        <source>Left alone: %1</source>
        <translation>Laissé tel quel&#xa0;: %1</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files keep their names</source>
        <translation>Ce dossier est illisible (%1)&#xa0;: ses fichiers gardent leur nom</translation>
    </message>
    <message>
        <source>Old Name</source>
        <translation>Ancien nom</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nouveau nom</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::UndoText</name>
    <message>
        <source>changed since the run, left alone</source>
        <translation>modifié depuis le traitement, laissé tel quel</translation>
    </message>
    <message>
        <source>missing, left alone</source>
        <translation>manquant, laissé tel quel</translation>
    </message>
    <message>
        <source>locked by another program, left alone</source>
        <translation>verrouillé par un autre programme, laissé tel quel</translation>
    </message>
    <message>
        <source>%1, left alone</source>
        <translation>%1, laissé tel quel</translation>
    </message>
    <message>
        <source>Undo the batch run over %1 of %2?</source>
        <translation>Annuler le traitement par lot de %1 du %2&#xa0;?</translation>
    </message>
    <message>
        <source>Undo the tag written to %1 of %2?</source>
        <translation>Annuler le tag écrit dans %1 le %2&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back what it held before it.</source>
        <translation>
            <numerusform>%n fichier retrouvera ce qu&apos;il contenait avant.</numerusform>
            <numerusform>%n fichiers retrouveront ce qu&apos;ils contenaient avant.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back what they held before it.</source>
        <translation>
            <numerusform>%n fichier retrouvera ce qu&apos;il contenait avant.</numerusform>
            <numerusform>%n fichiers retrouveront ce qu&apos;ils contenaient avant.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing left to undo.</source>
        <translation>Plus rien à annuler.</translation>
    </message>
    <message>
        <source>This run is already undone; nothing left to undo.</source>
        <translation>Ce traitement est déjà annulé&#xa0;; plus rien à annuler.</translation>
    </message>
    <message>
        <source>This run is not in the journal.</source>
        <translation>Ce traitement n&apos;est pas dans le journal.</translation>
    </message>
    <message>
        <source>The journal cannot be read (%1).</source>
        <translation>Le journal est illisible (%1).</translation>
    </message>
    <message>
        <source>The journal is not used (%1); nothing was undone.</source>
        <translation>Le journal n&apos;est pas utilisé (%1)&#xa0;; rien n&apos;a été annulé.</translation>
    </message>
    <message>
        <source>This run is still being written; undo it once it has ended. Nothing was undone.</source>
        <translation>Ce traitement est encore en cours d&apos;écriture&#xa0;; annulez-le une fois qu&apos;il sera terminé. Rien n&apos;a été annulé.</translation>
    </message>
    <message>
        <source>This run recorded nothing (its journal could not be written), so none of its files can be undone.</source>
        <translation>Ce traitement n&apos;a rien enregistré (son journal n&apos;a pas pu être écrit), aucun de ses fichiers ne peut donc être rétabli.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n file.</source>
        <translation>
            <numerusform>Fichiers rétablis&#xa0;: %1 sur %n.</numerusform>
            <numerusform>Fichiers rétablis&#xa0;: %1 sur %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n files.</source>
        <translation>
            <numerusform>Fichiers rétablis&#xa0;: %1 sur %n.</numerusform>
            <numerusform>Fichiers rétablis&#xa0;: %1 sur %n.</numerusform>
        </translation>
    </message>
    <message>
        <source>The journal of this run is incomplete (%1); those files cannot be undone.</source>
        <translation>Le journal de ce traitement est incomplet (%1)&#xa0;; ces fichiers ne peuvent pas être rétablis.</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>endommagé</translation>
    </message>
    <message>
        <source>%1 not recorded</source>
        <translation>%1 non enregistrés</translation>
    </message>
    <message>
        <source>at least %1 not recorded</source>
        <translation>au moins %1 non enregistrés</translation>
    </message>
    <message>
        <source>The run cannot be marked undone (%1).</source>
        <translation>Le traitement ne peut pas être marqué comme annulé (%1).</translation>
    </message>
    <message>
        <source>another file has this name since the run, left alone</source>
        <translation>un autre fichier porte ce nom depuis le traitement, laissé tel quel</translation>
    </message>
    <message>
        <source>%1 is another file&apos;s name now, left alone</source>
        <translation>%1 est maintenant le nom d&apos;un autre fichier, laissé tel quel</translation>
    </message>
    <message>
        <source>holds what the run did not put there, left alone</source>
        <translation>contient ce que le traitement n&apos;y a pas mis, laissé tel quel</translation>
    </message>
    <message>
        <source>Undo the rename run over %1 of %2?</source>
        <translation>Annuler le renommage de %1 du %2&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back the name it had before it.</source>
        <translation>
            <numerusform>%n fichier retrouvera le nom qu&apos;il avait avant.</numerusform>
            <numerusform>%n fichiers retrouveront les noms qu&apos;ils avaient avant.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back the names they had before it.</source>
        <translation>
            <numerusform>%n fichier retrouvera le nom qu&apos;il avait avant.</numerusform>
            <numerusform>%n fichiers retrouveront les noms qu&apos;ils avaient avant.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n file.</source>
        <translation>
            <numerusform>Fichiers remis à leur nom&#xa0;: %1 sur %n.</numerusform>
            <numerusform>Fichiers remis à leur nom&#xa0;: %1 sur %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n files.</source>
        <translation>
            <numerusform>Fichiers remis à leur nom&#xa0;: %1 sur %n.</numerusform>
            <numerusform>Fichiers remis à leur nom&#xa0;: %1 sur %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folder.</source>
        <translation>
            <numerusform>Dossiers supprimés&#xa0;: %1 sur %n.</numerusform>
            <numerusform>Dossiers supprimés&#xa0;: %1 sur %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folders.</source>
        <translation>
            <numerusform>Dossiers supprimés&#xa0;: %1 sur %n.</numerusform>
            <numerusform>Dossiers supprimés&#xa0;: %1 sur %n.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Warnings</name>
    <message>
        <source>Artist</source>
        <translation>Artiste</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Piste</translation>
    </message>
    <message>
        <source>%1 is not set: the text that should end it is not in the name</source>
        <translation>%1 n&apos;est pas rempli&#xa0;: le texte qui devrait le terminer n&apos;est pas dans le nom</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters and is cut</source>
        <translation>%1 dépasse %2 caractères et est coupé</translation>
    </message>
    <message>
        <source>%1 is outside 0 to 255 and is cut</source>
        <translation>%1 n&apos;est pas entre 0 et 255 et est coupé</translation>
    </message>
    <message>
        <source>%1 has characters that code page %3 cannot hold; they are written as &quot;?&quot;</source>
        <translation>%1 contient des caractères que la page de code %3 ne connaît pas&#xa0;; ils sont écrits &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 has a character that only code page 1252 has (€, curly quotes, dashes, ...); most other programs read ID3v1 as ISO-8859-1 and show another one there</source>
        <translation>%1 contient un caractère que seule la page de code 1252 connaît (€, guillemets typographiques, tirets...)&#xa0;; la plupart des autres programmes lisent l&apos;ID3v1 en ISO-8859-1 et y affichent un autre caractère</translation>
    </message>
    <message>
        <source>%1 is written in Latin letters: &apos;%4&apos;</source>
        <translation>%1 est écrit en lettres latines&#xa0;: &apos;%4&apos;</translation>
    </message>
    <message>
        <source>%1 &apos;%4&apos; has no ID3v1 number</source>
        <translation>%1 &apos;%4&apos; n&apos;a pas de numéro ID3v1</translation>
    </message>
    <message>
        <source>Its ID3v2 tag still says %1 &apos;%4&apos;; players read that first</source>
        <translation>Le tag ID3v2 du fichier indique encore %1 &apos;%4&apos;&#xa0;; les lecteurs lisent celui-là d&apos;abord</translation>
    </message>
    <message>
        <source>It has no ID3v2 or APE tag to take the values from: it is left alone</source>
        <translation>Le fichier n&apos;a aucun tag ID3v2 ou APE d&apos;où prendre les valeurs&#xa0;: il est laissé tel quel</translation>
    </message>
    <message>
        <source>A value</source>
        <translation>Une valeur</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The format&apos;s &quot;%1&quot; is no keyword and is matched as text</source>
        <translation>Le &quot;%1&quot; du format n&apos;est pas un mot-clé et est comparé comme du texte</translation>
    </message>
    <message>
        <source>Keywords are case-sensitive: the format&apos;s &quot;%1&quot; is matched as text, not as %2</source>
        <translation>Les mots-clés distinguent les majuscules&#xa0;: le &quot;%1&quot; du format est comparé comme du texte, pas comme %2</translation>
    </message>
    <message>
        <source>%1: only the first %2 characters are stored; &quot;%3&quot; is cut off</source>
        <translation>%1&#xa0;: seuls les %2 premiers caractères sont enregistrés&#xa0;; &quot;%3&quot; est coupé</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; it is written as &quot;?&quot;</source>
        <translation>%1&#xa0;: la page de code %2 ne connaît pas %3&#xa0;; il est écrit &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; they are written as &quot;?&quot;</source>
        <translation>%1&#xa0;: la page de code %2 ne connaît pas %3&#xa0;; ils sont écrits &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 is not a number from 1 to 255: no track is written</source>
        <translation>%1 n&apos;est pas un nombre de 1 à 255&#xa0;: aucune piste n&apos;est écrite</translation>
    </message>
    <message>
        <source>%1 has no room: the comment is longer than 28 characters, so no track is written</source>
        <translation>%1 n&apos;a pas de place&#xa0;: le commentaire dépasse 28 caractères, aucune piste n&apos;est donc écrite</translation>
    </message>
    <message>
        <source>%1 is neither a number from 0 to 255 nor a genre name: it is not set</source>
        <translation>%1 n&apos;est ni un nombre de 0 à 255 ni un nom de genre&#xa0;: il n&apos;est pas rempli</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;.&quot; of the name, not at the extension&apos;s</source>
        <translation>%1 s&apos;arrête au premier &quot;.&quot; du nom, pas à celui de l&apos;extension</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, not at the &quot;%3&quot; before the extension</source>
        <translation>%1 s&apos;arrête au premier &quot;%2&quot; du nom, pas au &quot;%3&quot; avant l&apos;extension</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, inside the value: the format&apos;s &quot;%3&quot; comes later</source>
        <translation>%1 s&apos;arrête au premier &quot;%2&quot; du nom, au milieu de la valeur&#xa0;: le &quot;%3&quot; du format vient plus loin</translation>
    </message>
    <message>
        <source>; &quot;Whole Match&quot; reads the name as the format means it</source>
        <translation>&#xa0;; &quot;Littéral&quot; lit le nom comme le format l&apos;entend</translation>
    </message>
    <message>
        <source>The path has fewer folder levels than the format: the file is left alone</source>
        <translation>Le chemin a moins de niveaux de dossiers que le format&#xa0;: le fichier est laissé tel quel</translation>
    </message>
    <message>
        <source>An empty level of the format matches no folder: the file is left alone</source>
        <translation>Un niveau vide du format ne correspond à aucun dossier&#xa0;: le fichier est laissé tel quel</translation>
    </message>
    <message>
        <source>Its name has no number where the format has %Track%: the file is left alone</source>
        <translation>Le nom n&apos;a pas de nombre là où le format a %Track%&#xa0;: le fichier est laissé tel quel</translation>
    </message>
    <message>
        <source>The separator &quot;%1&quot; is not in the path where the format needs it: the file is left alone</source>
        <translation>Le séparateur &quot;%1&quot; n&apos;est pas dans le chemin là où le format l&apos;attend&#xa0;: le fichier est laissé tel quel</translation>
    </message>
    <message>
        <source>The format&apos;s %1 is followed by %2 with nothing between them: %1 stays empty</source>
        <translation>Dans le format, %1 est suivi de %2 sans rien entre les deux&#xa0;: %1 reste vide</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmHelpPopup</name>
    <message>
        <source>Tips...</source>
        <translation>Astuces...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmMain</name>
    <message>
        <source>Undo This Run...</source>
        <translation>Annuler ce traitement...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Not every value will be stored as typed:

%1

Write the tag anyway?</source>
        <translation>Certaines valeurs ne seront pas enregistrées telles que saisies&#xa0;:

%1

Écrire le tag quand même&#xa0;?</translation>
    </message>
    <message>
        <source>Write Tag</source>
        <translation>Écrire le tag</translation>
    </message>
    <message>
        <source>The comment is longer than 28 characters and takes the place of the file&apos;s track number %1.

Write the tag without the track number?</source>
        <translation>Le commentaire dépasse 28 caractères et prend la place du numéro de piste %1 du fichier.

Écrire le tag sans le numéro de piste&#xa0;?</translation>
    </message>
    <message>
        <source>Error writing MP3 Tag.</source>
        <translation>Erreur à l&apos;écriture du tag MP3.</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Erreur&#xa0;!</translation>
    </message>
    <message>
        <source>Tag has been written.</source>
        <translation>Le tag a été écrit.</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>Réussi&#xa0;!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Attention&#xa0;!</translation>
    </message>
    <message>
        <source>What &quot;%1&quot; would write into each file of %2, before anything is written:</source>
        <translation>Ce que «&#xa0;%1&#xa0;» écrirait dans chaque fichier de %2, avant que rien ne soit écrit&#xa0;:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Arrêté par l&apos;utilisateur avant le premier fichier.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Arrêté par l&apos;utilisateur après %1.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmPreview</name>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Only files with warnings</source>
        <translation>Seulement les fichiers avec avertissements</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message numerus="yes">
        <source>%n file, %1 with warnings</source>
        <translation>
            <numerusform>%n fichier, %1 avec avertissements</numerusform>
            <numerusform>%n fichiers, %1 avec avertissements</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files, %1 with warnings</source>
        <translation>
            <numerusform>%n fichier, %1 avec avertissements</numerusform>
            <numerusform>%n fichiers, %1 avec avertissements</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading... %1</source>
        <translation>Lecture... %1</translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>Arrêté&#xa0;: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Start Tagging...</source>
        <translation>Taguer les fichiers...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplash</name>
    <message>
        <source>Click here to start</source>
        <translation>Cliquez ici pour commencer</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplashOut</name>
    <message>
        <source>Thanks for using...</source>
        <translation>Merci d&apos;avoir utilisé...</translation>
    </message>
</context>
</TS>
