<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Texts</name>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>¡Bienvenido a Varnello!</translation>
    </message>
    <message>
        <source>Programming: %1 (aka Dervo)</source>
        <translation>Programación: %1 (alias Dervo)</translation>
    </message>
    <message>
        <source>Graphics by: %1 and %2</source>
        <translation>Gráficos de: %1 y %2</translation>
    </message>
    <message>
        <source>Varnello is completely free to use. It is written in C++, and its source code is available on the author&apos;s website.</source>
        <translation>Varnello es totalmente gratuito. Está escrito en C++ y su código fuente está en el sitio web del autor.</translation>
    </message>
    <message>
        <source>I recommend %1 for technical information about the MP3 file format.</source>
        <translation>Recomiendo %1 para información técnica sobre el formato de archivo MP3.</translation>
    </message>
    <message>
        <source>As with most freeware use this program at your own risk. The author takes no responsibility for whatever might happen.</source>
        <translation>Como con casi todo el software gratuito, use este programa bajo su propia responsabilidad. El autor no se hace responsable de lo que pueda pasar.</translation>
    </message>
    <message>
        <source>SURPRISE!</source>
        <translation>¡SORPRESA!</translation>
    </message>
    <message>
        <source>I hid this feature because I am not sure if it produces the right results. Sometimes it doesn&apos;t agree with what Winamp says!</source>
        <translation>Escondí esta función porque no estoy seguro de que dé los resultados correctos. ¡A veces no coincide con lo que dice Winamp!</translation>
    </message>
    <message>
        <source>Anyway...have fun trying it out.</source>
        <translation>En fin... que se divierta probándola.</translation>
    </message>
    <message>
        <source>Valid Keywords are:</source>
        <translation>Las palabras clave válidas son:</translation>
    </message>
    <message>
        <source>Keywords are the place holders for the actual information in the real file name.</source>
        <translation>Las palabras clave ocupan el lugar de la información real en el verdadero nombre del archivo.</translation>
    </message>
    <message>
        <source>When building format strings make sure keywords are seperated by some other character than a space.</source>
        <translation>Al crear formatos, procure que las palabras clave estén separadas por algún carácter que no sea un espacio.</translation>
    </message>
    <message>
        <source>For example &apos;%Artist% %Title%&apos; is not a valid format string but &apos;%Artist% : %Title%&apos; is valid.</source>
        <translation>Por ejemplo, &apos;%Artist% %Title%&apos; no es un formato válido, pero &apos;%Artist% : %Title%&apos; sí lo es.</translation>
    </message>
    <message>
        <source>To add a new format string and save it permanently enter it and then press return.</source>
        <translation>Para añadir un formato nuevo y guardarlo para siempre, escríbalo y pulse Intro.</translation>
    </message>
    <message>
        <source>Also: %Track%, %Skip% and a &apos;/&apos; per folder: &apos;%Artist%/%Title%&apos;.</source>
        <translation>También: %Track%, %Skip% y &apos;/&apos; por carpeta: &apos;%Artist%/%Title%&apos;.</translation>
    </message>
    <message>
        <source>A format with %Track%, %Skip% or &apos;/&apos; is read from the file&apos;s path: each &apos;/&apos; stands for one folder, counted back from the file, so &apos;%Artist%/%Album%/%Track% - %Title%&apos; takes the artist from the folder above the album&apos;s.</source>
        <translation>Un formato con %Track%, %Skip% o &apos;/&apos; se lee de la ruta del archivo: cada &apos;/&apos; es una carpeta, contando hacia atrás desde el archivo, así que &apos;%Artist%/%Album%/%Track% - %Title%&apos; toma el artista de la carpeta que está sobre la del álbum.</translation>
    </message>
    <message>
        <source>%Track% is the track number, %Skip% is text to leave out, %Genre% may be a name, and keywords may be written in any case.</source>
        <translation>%Track% es el número de pista, %Skip% es texto que se omite, %Genre% puede ser un nombre, y las palabras clave pueden escribirse en mayúsculas o minúsculas.</translation>
    </message>
    <message>
        <source>The text between keywords must be in the file name as it stands, so &apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;. Check &apos;Whole Match&apos; to read any format that way.</source>
        <translation>El texto entre palabras clave debe estar tal cual en el nombre del archivo, así que &apos;Jay-Z - Song&apos; da &apos;Jay-Z&apos;. Marque &apos;Literal&apos; para leer así cualquier formato.</translation>
    </message>
    <message>
        <source>A file whose path does not fit the format is left alone.</source>
        <translation>Un archivo cuya ruta no encaja con el formato no se toca.</translation>
    </message>
    <message>
        <source>Whole Match</source>
        <translation>Literal</translation>
    </message>
    <message>
        <source>Whole separators: the text between keywords must be in the file name as it stands (&apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;), and keywords may be written in any case. Formats with %Track%, %Skip% or &apos;/&apos; are always read this way.</source>
        <translation>Separadores completos: el texto entre palabras clave debe estar tal cual en el nombre del archivo (&apos;Jay-Z - Song&apos; da &apos;Jay-Z&apos;), y las palabras clave pueden escribirse en mayúsculas o minúsculas. Los formatos con %Track%, %Skip% o &apos;/&apos; se leen siempre así.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::BatchPreview</name>
    <message>
        <source>No tag</source>
        <translation>Sin etiqueta</translation>
    </message>
    <message>
        <source>Cannot be tagged: %1</source>
        <translation>No se puede etiquetar: %1</translation>
    </message>
    <message>
        <source> (track %1)</source>
        <translation> (pista %1)</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files are not tagged</source>
        <translation>No se puede leer esta carpeta (%1): sus archivos no se etiquetan</translation>
    </message>
    <message>
        <source>Error Opening Directory!</source>
        <translation>¡Error al abrir la carpeta!</translation>
    </message>
    <message>
        <source>No Files Found!</source>
        <translation>¡No se encontraron archivos!</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Current Tag</source>
        <translation>Etiqueta actual</translation>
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
        <translation>Iniciar etiquetado...</translation>
    </message>
    <message>
        <source>Stop Tagging</source>
        <translation>Detener etiquetado</translation>
    </message>
    <message>
        <source>Get MP3 File Info</source>
        <translation>Info del archivo MP3</translation>
    </message>
    <message>
        <source>Write MP3 Tag for One File</source>
        <translation>Escribir etiqueta MP3 de un archivo</translation>
    </message>
    <message>
        <source>Write MP3 Tags for Multiple Files</source>
        <translation>Escribir etiquetas MP3 de varios archivos</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Archivo:</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>Información MP3:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artista:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Álbum:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Comentario:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Año:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Género:</translation>
    </message>
    <message>
        <source>Write Tag...</source>
        <translation>Escribir etiqueta...</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Carpeta:</translation>
    </message>
    <message>
        <source>File Name Format:</source>
        <translation>Formato del nombre:</translation>
    </message>
    <message>
        <source>Truncate overlength values at last space instead of last character</source>
        <translation>Cortar valores largos en el último espacio, no a mitad de palabra</translation>
    </message>
    <message>
        <source>Tag all files (not only .mp3 files)</source>
        <translation>Etiquetar todos (no solo los .mp3)</translation>
    </message>
    <message>
        <source>Trim trailing and leading spaces</source>
        <translation>Quitar espacios al inicio y al final</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Incluir subcarpetas</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Take Values from ID3v2/APE Tags</source>
        <translation>Tomar los valores de etiquetas ID3v2/APE</translation>
    </message>
    <message>
        <source>Set Comment to:</source>
        <translation>Comentario:</translation>
    </message>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>¡Bienvenido a Varnello!</translation>
    </message>
    <message>
        <source>&amp;Dervo&apos;s Site:</source>
        <translation>Sitio de &amp;Dervo:</translation>
    </message>
    <message>
        <source>&amp;%1&apos;s Site:</source>
        <translation>Sitio de &amp;%1:</translation>
    </message>
    <message>
        <source>File Information</source>
        <translation>Información del archivo</translation>
    </message>
    <message>
        <source>Tag Editor</source>
        <translation>Editor de etiquetas</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Por lotes</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Bienvenida</translation>
    </message>
    <message>
        <source>Enter, Space or a double-click opens the file information view</source>
        <translation>Intro, Espacio o un doble clic abren la vista de información del archivo</translation>
    </message>
    <message>
        <source>Back to the logo</source>
        <translation>Volver al logotipo</translation>
    </message>
    <message>
        <source>Moves the keyboard focus to the logo</source>
        <translation>Lleva el foco del teclado al logotipo</translation>
    </message>
    <message>
        <source>Lists what a run would write, before anything is written</source>
        <translation>Muestra lo que escribiría una ejecución, antes de escribir nada</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>One line per tagged file, its warnings under it, the run&apos;s counts in the last line</source>
        <translation>Una línea por archivo etiquetado, con sus avisos debajo, y los totales de la ejecución en la última línea</translation>
    </message>
    <message>
        <source>Varnello logo</source>
        <translation>Logotipo de Varnello</translation>
    </message>
    <message>
        <source>Decorative picture</source>
        <translation>Imagen decorativa</translation>
    </message>
    <message>
        <source>Only decoration; it does nothing</source>
        <translation>Solo decoración; no hace nada</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::LogCounts</name>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tagged</source>
        <translation>
            <numerusform>%n etiquetado</numerusform>
            <numerusform>%n etiquetados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n error</numerusform>
            <numerusform>%n errores</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n error</numerusform>
            <numerusform>%n errores</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with warnings</source>
        <translation>
            <numerusform>%n con avisos</numerusform>
            <numerusform>%n con avisos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>%n sin tocar</numerusform>
            <numerusform>%n sin tocar</numerusform>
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
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Pickers</name>
    <message>
        <source>%1
This file does not exist.
Do you want to create it?</source>
        <translation>%1
Este archivo no existe.
¿Desea crearlo?</translation>
    </message>
    <message>
        <source>Select Mp3 File...</source>
        <translation>Seleccionar archivo MP3...</translation>
    </message>
    <message>
        <source>MP3 File (*.mp3)</source>
        <translation>Archivo MP3 (*.mp3)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>Select the directory that contains the MP3s to be tagged...</source>
        <translation>Seleccione la carpeta que contiene los MP3 que se van a etiquetar...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::PreviewModel</name>
    <message>
        <source>Warnings</source>
        <translation>Avisos</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Reasons</name>
    <message>
        <source>no error</source>
        <translation>sin error</translation>
    </message>
    <message>
        <source>empty path</source>
        <translation>ruta vacía</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>no existe el archivo o la carpeta</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>no es una carpeta</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>demasiados niveles de enlaces simbólicos</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>nombre de archivo demasiado largo</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permiso denegado</translation>
    </message>
    <message>
        <source>locked by another program</source>
        <translation>bloqueado por otro programa</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>link owned by another user</source>
        <translation>enlace de otro usuario</translation>
    </message>
    <message>
        <source>moved or replaced while the run was at it</source>
        <translation>movido o reemplazado mientras la ejecución trabajaba en él</translation>
    </message>
    <message>
        <source>file is shorter than 128 bytes</source>
        <translation>el archivo tiene menos de 128 bytes</translation>
    </message>
    <message>
        <source>write fell short</source>
        <translation>la escritura quedó incompleta</translation>
    </message>
    <message>
        <source>no space left on device</source>
        <translation>no queda espacio en el dispositivo</translation>
    </message>
    <message>
        <source>file size limit exceeded</source>
        <translation>se superó el límite de tamaño de archivo</translation>
    </message>
    <message>
        <source>read failed</source>
        <translation>falló la lectura</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>demasiados archivos abiertos</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>error de entrada/salida</translation>
    </message>
    <message>
        <source>no MPEG audio frame found</source>
        <translation>no se encontró ninguna trama de audio MPEG</translation>
    </message>
    <message>
        <source>not owned by you, or writable by others</source>
        <translation>no es suyo, u otros pueden escribir en él</translation>
    </message>
    <message>
        <source>not written: the run was stopped</source>
        <translation>no escrito: la ejecución se detuvo</translation>
    </message>
    <message>
        <source>the reader has gone</source>
        <translation>el otro extremo de la tubería se cerró</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>dañado</translation>
    </message>
    <message>
        <source>its ID3v2 tag is damaged</source>
        <translation>su etiqueta ID3v2 está dañada</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>su etiqueta ID3v2 sobrepasa el final del archivo</translation>
    </message>
    <message>
        <source>its ID3v2 tag is larger than the 16 MiB a tag is read up to</source>
        <translation>su etiqueta ID3v2 supera los 16 MiB hasta los que se lee una etiqueta</translation>
    </message>
    <message>
        <source>its APE tag is damaged</source>
        <translation>su etiqueta APE está dañada</translation>
    </message>
    <message>
        <source>its APE tag runs past the start of the file</source>
        <translation>su etiqueta APE sobrepasa el principio del archivo</translation>
    </message>
    <message>
        <source>its APE tag is larger than the 16 MiB a tag is read up to</source>
        <translation>su etiqueta APE supera los 16 MiB hasta los que se lee una etiqueta</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>ya existe un archivo con ese nombre</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>la carpeta no está vacía</translation>
    </message>
    <message>
        <source>on another file system</source>
        <translation>en otro sistema de archivos</translation>
    </message>
    <message>
        <source>the file system cannot rename without the risk of replacing a file</source>
        <translation>el sistema de archivos no puede cambiar el nombre sin riesgo de reemplazar un archivo</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Rename</name>
    <message>
        <source>Rename...</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Carpeta:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source>New Name Format:</source>
        <translation>Nombre nuevo:</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Incluir subcarpetas</translation>
    </message>
    <message>
        <source>Rename all files (not only .mp3 files)</source>
        <translation>Renombrar todos (no solo los .mp3)</translation>
    </message>
    <message>
        <source>Start Renaming...</source>
        <translation>Iniciar renombrado...</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Each file is named from its ID3v1 tag by the format and keeps its extension; a &quot;/&quot; makes folders under the directory, as in %Artist%/%Album%/%Track% - %Title%. No file is ever replaced, and Ctrl+Z undoes the newest rename run.</source>
        <translation>Cada archivo toma su nombre de la etiqueta ID3v1 según el formato y conserva la extensión; «/» crea carpetas, como en %Artist%/%Album%/%Track% - %Title%. Nunca se reemplaza un archivo; Ctrl+Z deshace el último renombrado.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Opens the view that names each file from its tag</source>
        <translation>Abre la vista que nombra cada archivo a partir de su etiqueta</translation>
    </message>
    <message>
        <source>Name each file from its tag</source>
        <translation>Nombrar cada archivo a partir de su etiqueta</translation>
    </message>
    <message>
        <source>Lists the name each file would get, before anything is renamed</source>
        <translation>Muestra el nombre que recibiría cada archivo, antes de renombrar nada</translation>
    </message>
    <message>
        <source>Renaming Progress</source>
        <translation>Progreso del renombrado</translation>
    </message>
    <message>
        <source>One line per file, its old and new name or why it keeps its name; the run&apos;s counts in the last line</source>
        <translation>Una línea por archivo, su nombre antiguo y el nuevo o por qué conserva su nombre; los recuentos de la ejecución en la última línea</translation>
    </message>
    <message>
        <source>Stop Renaming</source>
        <translation>Detener renombrado</translation>
    </message>
    <message>
        <source>Files cannot be named by &quot;%1&quot;: %2.</source>
        <translation>Los archivos no se pueden nombrar con «%1»: %2.</translation>
    </message>
    <message>
        <source>The names &quot;Start Renaming...&quot; would give the files of %1, before anything is renamed:</source>
        <translation>Los nombres que «Iniciar renombrado...» daría a los archivos de %1, antes de renombrar nada:</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Detenido por el usuario antes del primer archivo.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Detenido por el usuario después de %1.</translation>
    </message>
    <message>
        <source>Undo This Run...</source>
        <translation>Deshacer esta ejecución...</translation>
    </message>
    <message>
        <source>it has no ID3v1 tag</source>
        <translation>no tiene etiqueta ID3v1</translation>
    </message>
    <message>
        <source>its tag has no %1</source>
        <translation>su etiqueta no tiene %1</translation>
    </message>
    <message>
        <source>its extension alone is longer than a file name may be</source>
        <translation>su extensión sola es más larga de lo que puede ser un nombre de archivo</translation>
    </message>
    <message>
        <source>another file of this run was given the name %1</source>
        <translation>otro archivo de esta ejecución recibió el nombre %1</translation>
    </message>
    <message>
        <source>%1 exists</source>
        <translation>%1 ya existe</translation>
    </message>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to rename</source>
        <translation>
            <numerusform>%n por renombrar</numerusform>
            <numerusform>%n por renombrar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n renamed</source>
        <translation>
            <numerusform>%n renombrado</numerusform>
            <numerusform>%n renombrados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n error</numerusform>
            <numerusform>%n errores</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n error</numerusform>
            <numerusform>%n errores</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n already named so</source>
        <translation>
            <numerusform>%n ya con ese nombre</numerusform>
            <numerusform>%n ya con ese nombre</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>%n sin tocar</numerusform>
            <numerusform>%n sin tocar</numerusform>
        </translation>
    </message>
    <message>
        <source> - already has this name</source>
        <translation> - ya tiene este nombre</translation>
    </message>
    <message>
        <source> - left alone: %1</source>
        <translation> - sin tocar: %1</translation>
    </message>
    <message>
        <source>%1 - this folder cannot be read (%2); its files keep their names</source>
        <translation>%1 - no se puede leer esta carpeta (%2); sus archivos conservan su nombre</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but this run cannot be undone.</source>
        <translation>No se puede escribir el diario (%1: %2): los archivos se renombran igualmente, pero esta ejecución no se podrá deshacer.</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but only the renames before this can be undone.</source>
        <translation>No se puede escribir el diario (%1: %2): los archivos se renombran igualmente, pero solo se podrán deshacer los renombrados anteriores.</translation>
    </message>
    <message>
        <source>Left alone: %1</source>
        <translation>Sin tocar: %1</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files keep their names</source>
        <translation>No se puede leer esta carpeta (%1): sus archivos conservan su nombre</translation>
    </message>
    <message>
        <source>Old Name</source>
        <translation>Nombre antiguo</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nombre nuevo</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::UndoText</name>
    <message>
        <source>changed since the run, left alone</source>
        <translation>cambiado desde la ejecución, no se toca</translation>
    </message>
    <message>
        <source>missing, left alone</source>
        <translation>no está, no se toca</translation>
    </message>
    <message>
        <source>locked by another program, left alone</source>
        <translation>bloqueado por otro programa, no se toca</translation>
    </message>
    <message>
        <source>%1, left alone</source>
        <translation>%1, no se toca</translation>
    </message>
    <message>
        <source>Undo the batch run over %1 of %2?</source>
        <translation>¿Deshacer la ejecución por lotes sobre %1 del %2?</translation>
    </message>
    <message>
        <source>Undo the tag written to %1 of %2?</source>
        <translation>¿Deshacer la etiqueta escrita en %1 el %2?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back what it held before it.</source>
        <translation>
            <numerusform>%n archivo recuperará lo que tenía antes.</numerusform>
            <numerusform>%n archivos recuperarán lo que tenían antes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back what they held before it.</source>
        <translation>
            <numerusform>%n archivo recuperará lo que tenía antes.</numerusform>
            <numerusform>%n archivos recuperarán lo que tenían antes.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing left to undo.</source>
        <translation>No queda nada por deshacer.</translation>
    </message>
    <message>
        <source>This run is already undone; nothing left to undo.</source>
        <translation>Esta ejecución ya está deshecha; no queda nada por deshacer.</translation>
    </message>
    <message>
        <source>This run is not in the journal.</source>
        <translation>Esta ejecución no está en el registro.</translation>
    </message>
    <message>
        <source>The journal cannot be read (%1).</source>
        <translation>No se puede leer el registro (%1).</translation>
    </message>
    <message>
        <source>The journal is not used (%1); nothing was undone.</source>
        <translation>El registro no se usa (%1); no se deshizo nada.</translation>
    </message>
    <message>
        <source>This run is still being written; undo it once it has ended. Nothing was undone.</source>
        <translation>Esta ejecución todavía se está escribiendo; deshágala cuando termine. No se deshizo nada.</translation>
    </message>
    <message>
        <source>This run recorded nothing (its journal could not be written), so none of its files can be undone.</source>
        <translation>Esta ejecución no registró nada (no se pudo escribir su registro), así que no se puede deshacer ninguno de sus archivos.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n file.</source>
        <translation>
            <numerusform>Archivos restaurados: %1 de %n.</numerusform>
            <numerusform>Archivos restaurados: %1 de %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n files.</source>
        <translation>
            <numerusform>Archivos restaurados: %1 de %n.</numerusform>
            <numerusform>Archivos restaurados: %1 de %n.</numerusform>
        </translation>
    </message>
    <message>
        <source>The journal of this run is incomplete (%1); those files cannot be undone.</source>
        <translation>El registro de esta ejecución está incompleto (%1); esos archivos no se pueden deshacer.</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>dañado</translation>
    </message>
    <message>
        <source>%1 not recorded</source>
        <translation>%1 sin registrar</translation>
    </message>
    <message>
        <source>at least %1 not recorded</source>
        <translation>al menos %1 sin registrar</translation>
    </message>
    <message>
        <source>The run cannot be marked undone (%1).</source>
        <translation>No se puede marcar la ejecución como deshecha (%1).</translation>
    </message>
    <message>
        <source>another file has this name since the run, left alone</source>
        <translation>otro archivo tiene este nombre desde la ejecución, no se toca</translation>
    </message>
    <message>
        <source>%1 is another file&apos;s name now, left alone</source>
        <translation>%1 es ahora el nombre de otro archivo, no se toca</translation>
    </message>
    <message>
        <source>holds what the run did not put there, left alone</source>
        <translation>contiene lo que la ejecución no puso ahí, no se toca</translation>
    </message>
    <message>
        <source>Undo the rename run over %1 of %2?</source>
        <translation>¿Deshacer el cambio de nombres en %1 del %2?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back the name it had before it.</source>
        <translation>
            <numerusform>%n archivo recuperará el nombre que tenía antes.</numerusform>
            <numerusform>%n archivos recuperarán los nombres que tenían antes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back the names they had before it.</source>
        <translation>
            <numerusform>%n archivo recuperará el nombre que tenía antes.</numerusform>
            <numerusform>%n archivos recuperarán los nombres que tenían antes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n file.</source>
        <translation>
            <numerusform>Archivos devueltos a su nombre: %1 de %n.</numerusform>
            <numerusform>Archivos devueltos a su nombre: %1 de %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n files.</source>
        <translation>
            <numerusform>Archivos devueltos a su nombre: %1 de %n.</numerusform>
            <numerusform>Archivos devueltos a su nombre: %1 de %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folder.</source>
        <translation>
            <numerusform>Carpetas quitadas: %1 de %n.</numerusform>
            <numerusform>Carpetas quitadas: %1 de %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folders.</source>
        <translation>
            <numerusform>Carpetas quitadas: %1 de %n.</numerusform>
            <numerusform>Carpetas quitadas: %1 de %n.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Warnings</name>
    <message>
        <source>Artist</source>
        <translation>Artista</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Álbum</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comentario</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Género</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Pista</translation>
    </message>
    <message>
        <source>%1 is not set: the text that should end it is not in the name</source>
        <translation>%1 queda vacío: el texto que debería cerrarlo no está en el nombre</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters and is cut</source>
        <translation>%1 tiene más de %2 caracteres y se corta</translation>
    </message>
    <message>
        <source>%1 is outside 0 to 255 and is cut</source>
        <translation>%1 está fuera de 0 a 255 y se corta</translation>
    </message>
    <message>
        <source>%1 has characters that code page %3 cannot hold; they are written as &quot;?&quot;</source>
        <translation>%1 tiene caracteres que la página de códigos %3 no admite; se escriben como &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 has a character that only code page 1252 has (€, curly quotes, dashes, ...); most other programs read ID3v1 as ISO-8859-1 and show another one there</source>
        <translation>%1 tiene un carácter que solo existe en la página de códigos 1252 (€, comillas tipográficas, rayas...); casi todos los demás programas leen ID3v1 como ISO-8859-1 y muestran ahí otro</translation>
    </message>
    <message>
        <source>%1 is written in Latin letters: &apos;%4&apos;</source>
        <translation>%1 se escribe en letras latinas: &apos;%4&apos;</translation>
    </message>
    <message>
        <source>%1 &apos;%4&apos; has no ID3v1 number</source>
        <translation>%1 &apos;%4&apos; no tiene número ID3v1</translation>
    </message>
    <message>
        <source>Its ID3v2 tag still says %1 &apos;%4&apos;; players read that first</source>
        <translation>Su etiqueta ID3v2 todavía dice %1 &apos;%4&apos;; los reproductores leen esa primero</translation>
    </message>
    <message>
        <source>It has no ID3v2 or APE tag to take the values from: it is left alone</source>
        <translation>No tiene etiqueta ID3v2 ni APE de la que tomar los valores: no se toca</translation>
    </message>
    <message>
        <source>A value</source>
        <translation>Un valor</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The format&apos;s &quot;%1&quot; is no keyword and is matched as text</source>
        <translation>El &quot;%1&quot; del formato no es una palabra clave y se compara como texto</translation>
    </message>
    <message>
        <source>Keywords are case-sensitive: the format&apos;s &quot;%1&quot; is matched as text, not as %2</source>
        <translation>Las palabras clave distinguen mayúsculas: el &quot;%1&quot; del formato se compara como texto, no como %2</translation>
    </message>
    <message>
        <source>%1: only the first %2 characters are stored; &quot;%3&quot; is cut off</source>
        <translation>%1: solo se guardan los primeros %2 caracteres; &quot;%3&quot; se corta</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; it is written as &quot;?&quot;</source>
        <translation>%1: la página de códigos %2 no tiene %3; se escribe como &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; they are written as &quot;?&quot;</source>
        <translation>%1: la página de códigos %2 no tiene %3; se escriben como &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 is not a number from 1 to 255: no track is written</source>
        <translation>%1 no es un número del 1 al 255: no se escribe ninguna pista</translation>
    </message>
    <message>
        <source>%1 has no room: the comment is longer than 28 characters, so no track is written</source>
        <translation>%1 no cabe: el comentario tiene más de 28 caracteres, así que no se escribe ninguna pista</translation>
    </message>
    <message>
        <source>%1 is neither a number from 0 to 255 nor a genre name: it is not set</source>
        <translation>%1 no es un número del 0 al 255 ni un nombre de género: queda vacío</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;.&quot; of the name, not at the extension&apos;s</source>
        <translation>%1 termina en el primer &quot;.&quot; del nombre, no en el de la extensión</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, not at the &quot;%3&quot; before the extension</source>
        <translation>%1 termina en el primer &quot;%2&quot; del nombre, no en el &quot;%3&quot; antes de la extensión</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, inside the value: the format&apos;s &quot;%3&quot; comes later</source>
        <translation>%1 termina en el primer &quot;%2&quot; del nombre, dentro del valor: el &quot;%3&quot; del formato viene después</translation>
    </message>
    <message>
        <source>; &quot;Whole Match&quot; reads the name as the format means it</source>
        <translation>; &quot;Literal&quot; lee el nombre como lo entiende el formato</translation>
    </message>
    <message>
        <source>The path has fewer folder levels than the format: the file is left alone</source>
        <translation>La ruta tiene menos niveles de carpeta que el formato: no se toca el archivo</translation>
    </message>
    <message>
        <source>An empty level of the format matches no folder: the file is left alone</source>
        <translation>Un nivel vacío del formato no corresponde a ninguna carpeta: no se toca el archivo</translation>
    </message>
    <message>
        <source>Its name has no number where the format has %Track%: the file is left alone</source>
        <translation>El nombre no tiene un número donde el formato tiene %Track%: no se toca el archivo</translation>
    </message>
    <message>
        <source>The separator &quot;%1&quot; is not in the path where the format needs it: the file is left alone</source>
        <translation>El separador &quot;%1&quot; no está en la ruta donde el formato lo necesita: no se toca el archivo</translation>
    </message>
    <message>
        <source>The format&apos;s %1 is followed by %2 with nothing between them: %1 stays empty</source>
        <translation>En el formato, %1 va seguido de %2 sin nada entre ellos: %1 queda vacío</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmHelpPopup</name>
    <message>
        <source>Tips...</source>
        <translation>Consejos...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmMain</name>
    <message>
        <source>Undo This Run...</source>
        <translation>Deshacer esta ejecución...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Not every value will be stored as typed:

%1

Write the tag anyway?</source>
        <translation>No todos los valores se guardarán tal como se escribieron:

%1

¿Escribir la etiqueta de todos modos?</translation>
    </message>
    <message>
        <source>Write Tag</source>
        <translation>Escribir etiqueta</translation>
    </message>
    <message>
        <source>The comment is longer than 28 characters and takes the place of the file&apos;s track number %1.

Write the tag without the track number?</source>
        <translation>El comentario tiene más de 28 caracteres y ocupa el lugar del número de pista %1 del archivo.

¿Escribir la etiqueta sin el número de pista?</translation>
    </message>
    <message>
        <source>Error writing MP3 Tag.</source>
        <translation>Error al escribir la etiqueta MP3.</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>¡Error!</translation>
    </message>
    <message>
        <source>Tag has been written.</source>
        <translation>La etiqueta se ha escrito.</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>¡Hecho!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>¡Atención!</translation>
    </message>
    <message>
        <source>What &quot;%1&quot; would write into each file of %2, before anything is written:</source>
        <translation>Lo que «%1» escribiría en cada archivo de %2, antes de escribir nada:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Detenido por el usuario antes del primer archivo.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Detenido por el usuario después de %1.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmPreview</name>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Only files with warnings</source>
        <translation>Solo archivos con avisos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message numerus="yes">
        <source>%n file, %1 with warnings</source>
        <translation>
            <numerusform>%n archivo, %1 con avisos</numerusform>
            <numerusform>%n archivos, %1 con avisos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files, %1 with warnings</source>
        <translation>
            <numerusform>%n archivo, %1 con avisos</numerusform>
            <numerusform>%n archivos, %1 con avisos</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading... %1</source>
        <translation>Leyendo... %1</translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>Detenido: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Start Tagging...</source>
        <translation>Iniciar etiquetado...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplash</name>
    <message>
        <source>Click here to start</source>
        <translation>Haga clic aquí para empezar</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplashOut</name>
    <message>
        <source>Thanks for using...</source>
        <translation>Gracias por usar...</translation>
    </message>
</context>
</TS>
