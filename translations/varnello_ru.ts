<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Texts</name>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>Добро пожаловать в Varnello!</translation>
    </message>
    <message>
        <source>Programming: %1 (aka Dervo)</source>
        <translation>Программирование: %1 (он же Dervo)</translation>
    </message>
    <message>
        <source>Graphics by: %1 and %2</source>
        <translation>Графика: %1 и %2</translation>
    </message>
    <message>
        <source>Varnello is completely free to use. It is written in C++, and its source code is available on the author&apos;s website.</source>
        <translation>Varnello совершенно бесплатен. Он написан на C++, а его исходный код есть на сайте автора.</translation>
    </message>
    <message>
        <source>I recommend %1 for technical information about the MP3 file format.</source>
        <translation>Рекомендую %1 — там есть технические сведения о формате файлов MP3.</translation>
    </message>
    <message>
        <source>As with most freeware use this program at your own risk. The author takes no responsibility for whatever might happen.</source>
        <translation>Как и большинство бесплатных программ, эту программу вы используете на свой страх и риск. Автор не отвечает ни за что, что может случиться.</translation>
    </message>
    <message>
        <source>SURPRISE!</source>
        <translation>СЮРПРИЗ!</translation>
    </message>
    <message>
        <source>I hid this feature because I am not sure if it produces the right results. Sometimes it doesn&apos;t agree with what Winamp says!</source>
        <translation>Я спрятал эту функцию, потому что не уверен, что она даёт верные результаты. Иногда она не согласна с тем, что говорит Winamp!</translation>
    </message>
    <message>
        <source>Anyway...have fun trying it out.</source>
        <translation>В общем... удачных экспериментов.</translation>
    </message>
    <message>
        <source>Valid Keywords are:</source>
        <translation>Допустимые ключевые слова:</translation>
    </message>
    <message>
        <source>Keywords are the place holders for the actual information in the real file name.</source>
        <translation>Ключевые слова замещают настоящие сведения в реальном имени файла.</translation>
    </message>
    <message>
        <source>When building format strings make sure keywords are seperated by some other character than a space.</source>
        <translation>Составляя формат, следите, чтобы ключевые слова разделял какой-нибудь символ, кроме пробела.</translation>
    </message>
    <message>
        <source>For example &apos;%Artist% %Title%&apos; is not a valid format string but &apos;%Artist% : %Title%&apos; is valid.</source>
        <translation>Например, &apos;%Artist% %Title%&apos; — недопустимый формат, а &apos;%Artist% : %Title%&apos; — допустимый.</translation>
    </message>
    <message>
        <source>To add a new format string and save it permanently enter it and then press return.</source>
        <translation>Чтобы добавить новый формат и сохранить его насовсем, введите его и нажмите Enter.</translation>
    </message>
    <message>
        <source>Also: %Track%, %Skip% and a &apos;/&apos; per folder: &apos;%Artist%/%Title%&apos;.</source>
        <translation>Также: %Track%, %Skip% и &apos;/&apos; на папку: &apos;%Artist%/%Title%&apos;.</translation>
    </message>
    <message>
        <source>A format with %Track%, %Skip% or &apos;/&apos; is read from the file&apos;s path: each &apos;/&apos; stands for one folder, counted back from the file, so &apos;%Artist%/%Album%/%Track% - %Title%&apos; takes the artist from the folder above the album&apos;s.</source>
        <translation>Формат с %Track%, %Skip% или &apos;/&apos; читается из пути файла: каждый &apos;/&apos; означает одну папку, считая назад от файла, так что &apos;%Artist%/%Album%/%Track% - %Title%&apos; берёт исполнителя из папки над папкой альбома.</translation>
    </message>
    <message>
        <source>%Track% is the track number, %Skip% is text to leave out, %Genre% may be a name, and keywords may be written in any case.</source>
        <translation>%Track% — номер трека, %Skip% — пропускаемый текст, %Genre% может быть названием, а ключевые слова можно писать в любом регистре.</translation>
    </message>
    <message>
        <source>The text between keywords must be in the file name as it stands, so &apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;. Check &apos;Whole Match&apos; to read any format that way.</source>
        <translation>Текст между ключевыми словами должен стоять в имени файла как есть, так что &apos;Jay-Z - Song&apos; даёт &apos;Jay-Z&apos;. Отметьте &apos;Дословно&apos;, чтобы так читался любой формат.</translation>
    </message>
    <message>
        <source>A file whose path does not fit the format is left alone.</source>
        <translation>Файл, путь которого не подходит к формату, не трогается.</translation>
    </message>
    <message>
        <source>Whole Match</source>
        <translation>Дословно</translation>
    </message>
    <message>
        <source>Whole separators: the text between keywords must be in the file name as it stands (&apos;Jay-Z - Song&apos; gives &apos;Jay-Z&apos;), and keywords may be written in any case. Formats with %Track%, %Skip% or &apos;/&apos; are always read this way.</source>
        <translation>Разделители целиком: текст между ключевыми словами должен стоять в имени файла как есть (&apos;Jay-Z - Song&apos; даёт &apos;Jay-Z&apos;), а ключевые слова можно писать в любом регистре. Форматы с %Track%, %Skip% или &apos;/&apos; всегда читаются так.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::BatchPreview</name>
    <message>
        <source>No tag</source>
        <translation>Нет тега</translation>
    </message>
    <message>
        <source>Cannot be tagged: %1</source>
        <translation>Нельзя записать тег: %1</translation>
    </message>
    <message>
        <source> (track %1)</source>
        <translation> (трек %1)</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files are not tagged</source>
        <translation>Эту папку нельзя прочитать (%1): теги её файлов не записываются</translation>
    </message>
    <message>
        <source>Error Opening Directory!</source>
        <translation>Ошибка открытия папки!</translation>
    </message>
    <message>
        <source>No Files Found!</source>
        <translation>Файлы не найдены!</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Current Tag</source>
        <translation>Текущий тег</translation>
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
        <translation>Записать теги...</translation>
    </message>
    <message>
        <source>Stop Tagging</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Get MP3 File Info</source>
        <translation>Сведения о файле MP3</translation>
    </message>
    <message>
        <source>Write MP3 Tag for One File</source>
        <translation>Записать тег MP3 в один файл</translation>
    </message>
    <message>
        <source>Write MP3 Tags for Multiple Files</source>
        <translation>Записать теги MP3 в несколько файлов</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>Файл:</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>Сведения MP3:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Артист:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>Альбом:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Коммент.:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Год:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Жанр:</translation>
    </message>
    <message>
        <source>Write Tag...</source>
        <translation>Записать тег...</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>File Name Format:</source>
        <translation>Формат имени:</translation>
    </message>
    <message>
        <source>Truncate overlength values at last space instead of last character</source>
        <translation>Обрезать длинные значения по пробелу, а не посреди слова</translation>
    </message>
    <message>
        <source>Tag all files (not only .mp3 files)</source>
        <translation>Все файлы (не только .mp3)</translation>
    </message>
    <message>
        <source>Trim trailing and leading spaces</source>
        <translation>Убирать пробелы по краям</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Обрабатывать подпапки</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Take Values from ID3v2/APE Tags</source>
        <translation>Брать значения из тегов ID3v2/APE</translation>
    </message>
    <message>
        <source>Set Comment to:</source>
        <translation>Комментарий:</translation>
    </message>
    <message>
        <source>Welcome to Varnello!</source>
        <translation>Добро пожаловать в Varnello!</translation>
    </message>
    <message>
        <source>&amp;Dervo&apos;s Site:</source>
        <translation>Сайт &amp;Dervo:</translation>
    </message>
    <message>
        <source>&amp;%1&apos;s Site:</source>
        <translation>Сайт &amp;%1:</translation>
    </message>
    <message>
        <source>File Information</source>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>Tag Editor</source>
        <translation>Редактор тега</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Пакетная запись</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Приветствие</translation>
    </message>
    <message>
        <source>Enter, Space or a double-click opens the file information view</source>
        <translation>Enter, пробел или двойной щелчок открывают сведения о файле</translation>
    </message>
    <message>
        <source>Back to the logo</source>
        <translation>Назад к логотипу</translation>
    </message>
    <message>
        <source>Moves the keyboard focus to the logo</source>
        <translation>Переводит фокус клавиатуры на логотип</translation>
    </message>
    <message>
        <source>Lists what a run would write, before anything is written</source>
        <translation>Показывает, что запишет запуск, до того как что-либо будет записано</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Ход работы</translation>
    </message>
    <message>
        <source>One line per tagged file, its warnings under it, the run&apos;s counts in the last line</source>
        <translation>По строке на каждый файл, под ней его предупреждения, итоги запуска в последней строке</translation>
    </message>
    <message>
        <source>Varnello logo</source>
        <translation>Логотип Varnello</translation>
    </message>
    <message>
        <source>Decorative picture</source>
        <translation>Декоративная картинка</translation>
    </message>
    <message>
        <source>Only decoration; it does nothing</source>
        <translation>Только украшение; ничего не делает</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::LogCounts</name>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tagged</source>
        <translation>
            <numerusform>записано %n</numerusform>
            <numerusform>записано %n</numerusform>
            <numerusform>записано %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n ошибка</numerusform>
            <numerusform>%n ошибки</numerusform>
            <numerusform>%n ошибок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n ошибка</numerusform>
            <numerusform>%n ошибки</numerusform>
            <numerusform>%n ошибок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with warnings</source>
        <translation>
            <numerusform>с предупреждениями %n</numerusform>
            <numerusform>с предупреждениями %n</numerusform>
            <numerusform>с предупреждениями %n</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>не тронуто %n</numerusform>
            <numerusform>не тронуто %n</numerusform>
            <numerusform>не тронуто %n</numerusform>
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
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Pickers</name>
    <message>
        <source>%1
This file does not exist.
Do you want to create it?</source>
        <translation>%1
Такого файла нет.
Создать его?</translation>
    </message>
    <message>
        <source>Select Mp3 File...</source>
        <translation>Выберите файл MP3...</translation>
    </message>
    <message>
        <source>MP3 File (*.mp3)</source>
        <translation>Файл MP3 (*.mp3)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Select the directory that contains the MP3s to be tagged...</source>
        <translation>Выберите папку с файлами MP3, в которые нужно записать теги...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::PreviewModel</name>
    <message>
        <source>Warnings</source>
        <translation>Предупреждения</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Reasons</name>
    <message>
        <source>no error</source>
        <translation>нет ошибки</translation>
    </message>
    <message>
        <source>empty path</source>
        <translation>пустой путь</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>нет такого файла или папки</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>это не папка</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>слишком много уровней символических ссылок</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>слишком длинное имя файла</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>доступ запрещён</translation>
    </message>
    <message>
        <source>locked by another program</source>
        <translation>заблокирован другой программой</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>link owned by another user</source>
        <translation>ссылка принадлежит другому пользователю</translation>
    </message>
    <message>
        <source>moved or replaced while the run was at it</source>
        <translation>перемещён или заменён, пока запуск с ним работал</translation>
    </message>
    <message>
        <source>file is shorter than 128 bytes</source>
        <translation>файл короче 128 байт</translation>
    </message>
    <message>
        <source>write fell short</source>
        <translation>запись оборвалась</translation>
    </message>
    <message>
        <source>no space left on device</source>
        <translation>на устройстве не осталось места</translation>
    </message>
    <message>
        <source>file size limit exceeded</source>
        <translation>превышен предел размера файла</translation>
    </message>
    <message>
        <source>read failed</source>
        <translation>ошибка чтения</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>слишком много открытых файлов</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>no MPEG audio frame found</source>
        <translation>не найден аудиокадр MPEG</translation>
    </message>
    <message>
        <source>not owned by you, or writable by others</source>
        <translation>принадлежит не вам или доступен другим для записи</translation>
    </message>
    <message>
        <source>not written: the run was stopped</source>
        <translation>не записан: запуск остановлен</translation>
    </message>
    <message>
        <source>the reader has gone</source>
        <translation>читающая сторона закрылась</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>повреждён</translation>
    </message>
    <message>
        <source>its ID3v2 tag is damaged</source>
        <translation>его тег ID3v2 повреждён</translation>
    </message>
    <message>
        <source>its ID3v2 tag runs past the end of the file</source>
        <translation>его тег ID3v2 выходит за конец файла</translation>
    </message>
    <message>
        <source>its ID3v2 tag is larger than the 16 MiB a tag is read up to</source>
        <translation>его тег ID3v2 больше 16 МиБ, до которых читается тег</translation>
    </message>
    <message>
        <source>its APE tag is damaged</source>
        <translation>его тег APE повреждён</translation>
    </message>
    <message>
        <source>its APE tag runs past the start of the file</source>
        <translation>его тег APE выходит за начало файла</translation>
    </message>
    <message>
        <source>its APE tag is larger than the 16 MiB a tag is read up to</source>
        <translation>его тег APE больше 16 МиБ, до которых читается тег</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>неизвестная ошибка</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>файл с таким именем уже есть</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>папка не пуста</translation>
    </message>
    <message>
        <source>on another file system</source>
        <translation>на другой файловой системе</translation>
    </message>
    <message>
        <source>the file system cannot rename without the risk of replacing a file</source>
        <translation>файловая система не может переименовать, не рискуя заменить файл</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Rename</name>
    <message>
        <source>Rename...</source>
        <translation>Имена...</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>New Name Format:</source>
        <translation>Новое имя:</translation>
    </message>
    <message>
        <source>Process Subdirectories</source>
        <translation>Обрабатывать подпапки</translation>
    </message>
    <message>
        <source>Rename all files (not only .mp3 files)</source>
        <translation>Все файлы (не только .mp3)</translation>
    </message>
    <message>
        <source>Start Renaming...</source>
        <translation>Переименовать...</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Each file is named from its ID3v1 tag by the format and keeps its extension; a &quot;/&quot; makes folders under the directory, as in %Artist%/%Album%/%Track% - %Title%. No file is ever replaced, and Ctrl+Z undoes the newest rename run.</source>
        <translation>Каждый файл получает имя из тега ID3v1 по формату, расширение сохраняется; «/» создаёт папки, как в %Artist%/%Album%/%Track% - %Title%. Файлы не заменяются, Ctrl+Z отменяет последнее переименование.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименование</translation>
    </message>
    <message>
        <source>Opens the view that names each file from its tag</source>
        <translation>Открывает вид, который называет каждый файл по его тегу</translation>
    </message>
    <message>
        <source>Name each file from its tag</source>
        <translation>Назвать каждый файл по его тегу</translation>
    </message>
    <message>
        <source>Lists the name each file would get, before anything is renamed</source>
        <translation>Показывает, какое имя получит каждый файл, до любого переименования</translation>
    </message>
    <message>
        <source>Renaming Progress</source>
        <translation>Ход переименования</translation>
    </message>
    <message>
        <source>One line per file, its old and new name or why it keeps its name; the run&apos;s counts in the last line</source>
        <translation>По строке на файл: его старое и новое имя или почему имя не меняется; итоги запуска в последней строке</translation>
    </message>
    <message>
        <source>Stop Renaming</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Files cannot be named by &quot;%1&quot;: %2.</source>
        <translation>Файлы нельзя назвать по «%1»: %2.</translation>
    </message>
    <message>
        <source>The names &quot;Start Renaming...&quot; would give the files of %1, before anything is renamed:</source>
        <translation>Имена, которые «Переименовать...» дало бы файлам из %1, до любого переименования:</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Остановлено пользователем до первого файла.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Остановлено пользователем после %1.</translation>
    </message>
    <message>
        <source>Undo This Run...</source>
        <translation>Отменить этот запуск...</translation>
    </message>
    <message>
        <source>it has no ID3v1 tag</source>
        <translation>у него нет тега ID3v1</translation>
    </message>
    <message>
        <source>its tag has no %1</source>
        <translation>в его теге нет поля %1</translation>
    </message>
    <message>
        <source>its extension alone is longer than a file name may be</source>
        <translation>одно его расширение длиннее допустимого имени файла</translation>
    </message>
    <message>
        <source>another file of this run was given the name %1</source>
        <translation>другой файл этого запуска получил имя %1</translation>
    </message>
    <message>
        <source>%1 exists</source>
        <translation>%1 уже существует</translation>
    </message>
    <message numerus="yes">
        <source>%n file</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n файл</numerusform>
            <numerusform>%n файла</numerusform>
            <numerusform>%n файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n to rename</source>
        <translation>
            <numerusform>к переименованию %n</numerusform>
            <numerusform>к переименованию %n</numerusform>
            <numerusform>к переименованию %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n renamed</source>
        <translation>
            <numerusform>переименовано %n</numerusform>
            <numerusform>переименовано %n</numerusform>
            <numerusform>переименовано %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n ошибка</numerusform>
            <numerusform>%n ошибки</numerusform>
            <numerusform>%n ошибок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n ошибка</numerusform>
            <numerusform>%n ошибки</numerusform>
            <numerusform>%n ошибок</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2, %3, %4, %5</source>
        <translation>%1: %2, %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>%n already named so</source>
        <translation>
            <numerusform>уже с этим именем %n</numerusform>
            <numerusform>уже с этим именем %n</numerusform>
            <numerusform>уже с этим именем %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n left alone</source>
        <translation>
            <numerusform>не тронуто %n</numerusform>
            <numerusform>не тронуто %n</numerusform>
            <numerusform>не тронуто %n</numerusform>
        </translation>
    </message>
    <message>
        <source> - already has this name</source>
        <translation> - уже так называется</translation>
    </message>
    <message>
        <source> - left alone: %1</source>
        <translation> - не тронут: %1</translation>
    </message>
    <message>
        <source>%1 - this folder cannot be read (%2); its files keep their names</source>
        <translation>%1 - эту папку нельзя прочитать (%2); её файлы сохраняют имена</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but this run cannot be undone.</source>
        <translation>Журнал нельзя записать (%1: %2): файлы всё равно переименовываются, но этот запуск нельзя будет отменить.</translation>
    </message>
    <message>
        <source>The journal cannot be written (%1: %2): the files are still renamed, but only the renames before this can be undone.</source>
        <translation>Журнал нельзя записать (%1: %2): файлы всё равно переименовываются, но отменить можно будет только переименования до этого места.</translation>
    </message>
    <message>
        <source>Left alone: %1</source>
        <translation>Не тронут: %1</translation>
    </message>
    <message>
        <source>This folder cannot be read (%1): its files keep their names</source>
        <translation>Эту папку нельзя прочитать (%1): её файлы сохраняют имена</translation>
    </message>
    <message>
        <source>Old Name</source>
        <translation>Старое имя</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Новое имя</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::UndoText</name>
    <message>
        <source>changed since the run, left alone</source>
        <translation>изменён после запуска, не тронут</translation>
    </message>
    <message>
        <source>missing, left alone</source>
        <translation>отсутствует, не тронут</translation>
    </message>
    <message>
        <source>locked by another program, left alone</source>
        <translation>заблокирован другой программой, не тронут</translation>
    </message>
    <message>
        <source>%1, left alone</source>
        <translation>%1, не тронут</translation>
    </message>
    <message>
        <source>Undo the batch run over %1 of %2?</source>
        <translation>Отменить пакетный запуск по %1 от %2?</translation>
    </message>
    <message>
        <source>Undo the tag written to %1 of %2?</source>
        <translation>Отменить запись тега в %1 от %2?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back what it held before it.</source>
        <translation>
            <numerusform>%n файл получит обратно то, что в нём было до этого.</numerusform>
            <numerusform>%n файла получат обратно то, что в них было до этого.</numerusform>
            <numerusform>%n файлов получат обратно то, что в них было до этого.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back what they held before it.</source>
        <translation>
            <numerusform>%n файл получит обратно то, что в нём было до этого.</numerusform>
            <numerusform>%n файла получат обратно то, что в них было до этого.</numerusform>
            <numerusform>%n файлов получат обратно то, что в них было до этого.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing left to undo.</source>
        <translation>Отменять больше нечего.</translation>
    </message>
    <message>
        <source>This run is already undone; nothing left to undo.</source>
        <translation>Этот запуск уже отменён; отменять больше нечего.</translation>
    </message>
    <message>
        <source>This run is not in the journal.</source>
        <translation>Этого запуска нет в журнале.</translation>
    </message>
    <message>
        <source>The journal cannot be read (%1).</source>
        <translation>Журнал нельзя прочитать (%1).</translation>
    </message>
    <message>
        <source>The journal is not used (%1); nothing was undone.</source>
        <translation>Журнал не используется (%1); ничего не отменено.</translation>
    </message>
    <message>
        <source>This run is still being written; undo it once it has ended. Nothing was undone.</source>
        <translation>Этот запуск ещё записывается; отмените его, когда он закончится. Ничего не отменено.</translation>
    </message>
    <message>
        <source>This run recorded nothing (its journal could not be written), so none of its files can be undone.</source>
        <translation>Этот запуск ничего не записал в журнал (журнал не удалось записать), поэтому ни один из его файлов нельзя вернуть.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n file.</source>
        <translation>
            <numerusform>Восстановлено файлов: %1 из %n.</numerusform>
            <numerusform>Восстановлено файлов: %1 из %n.</numerusform>
            <numerusform>Восстановлено файлов: %1 из %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %1 of %n files.</source>
        <translation>
            <numerusform>Восстановлено файлов: %1 из %n.</numerusform>
            <numerusform>Восстановлено файлов: %1 из %n.</numerusform>
            <numerusform>Восстановлено файлов: %1 из %n.</numerusform>
        </translation>
    </message>
    <message>
        <source>The journal of this run is incomplete (%1); those files cannot be undone.</source>
        <translation>Журнал этого запуска неполон (%1); эти файлы нельзя вернуть.</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>повреждён</translation>
    </message>
    <message>
        <source>%1 not recorded</source>
        <translation>не записано: %1</translation>
    </message>
    <message>
        <source>at least %1 not recorded</source>
        <translation>не записано: не меньше %1</translation>
    </message>
    <message>
        <source>The run cannot be marked undone (%1).</source>
        <translation>Запуск нельзя пометить отменённым (%1).</translation>
    </message>
    <message>
        <source>another file has this name since the run, left alone</source>
        <translation>после запуска это имя носит другой файл, не тронут</translation>
    </message>
    <message>
        <source>%1 is another file&apos;s name now, left alone</source>
        <translation>%1 теперь имя другого файла, не тронут</translation>
    </message>
    <message>
        <source>holds what the run did not put there, left alone</source>
        <translation>содержит то, чего туда не клал запуск, не тронут</translation>
    </message>
    <message>
        <source>Undo the rename run over %1 of %2?</source>
        <translation>Отменить переименование по %1 от %2?</translation>
    </message>
    <message numerus="yes">
        <source>%n file will get back the name it had before it.</source>
        <translation>
            <numerusform>%n файл получит обратно прежнее имя.</numerusform>
            <numerusform>%n файла получат обратно прежние имена.</numerusform>
            <numerusform>%n файлов получат обратно прежние имена.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files will get back the names they had before it.</source>
        <translation>
            <numerusform>%n файл получит обратно прежнее имя.</numerusform>
            <numerusform>%n файла получат обратно прежние имена.</numerusform>
            <numerusform>%n файлов получат обратно прежние имена.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n file.</source>
        <translation>
            <numerusform>Возвращено прежних имён: %1 из %n.</numerusform>
            <numerusform>Возвращено прежних имён: %1 из %n.</numerusform>
            <numerusform>Возвращено прежних имён: %1 из %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved back %1 of %n files.</source>
        <translation>
            <numerusform>Возвращено прежних имён: %1 из %n.</numerusform>
            <numerusform>Возвращено прежних имён: %1 из %n.</numerusform>
            <numerusform>Возвращено прежних имён: %1 из %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folder.</source>
        <translation>
            <numerusform>Удалено папок: %1 из %n.</numerusform>
            <numerusform>Удалено папок: %1 из %n.</numerusform>
            <numerusform>Удалено папок: %1 из %n.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1 of %n folders.</source>
        <translation>
            <numerusform>Удалено папок: %1 из %n.</numerusform>
            <numerusform>Удалено папок: %1 из %n.</numerusform>
            <numerusform>Удалено папок: %1 из %n.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VarnelloUi::Warnings</name>
    <message>
        <source>Artist</source>
        <translation>Артист</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбом</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Жанр</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Трек</translation>
    </message>
    <message>
        <source>%1 is not set: the text that should end it is not in the name</source>
        <translation>Поле «%1» не заполнено: текста, который должен его завершать, нет в имени</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters and is cut</source>
        <translation>Поле «%1» длиннее %2 символов и обрезается</translation>
    </message>
    <message>
        <source>%1 is outside 0 to 255 and is cut</source>
        <translation>Поле «%1» вне диапазона от 0 до 255 и обрезается</translation>
    </message>
    <message>
        <source>%1 has characters that code page %3 cannot hold; they are written as &quot;?&quot;</source>
        <translation>В поле «%1» есть символы, которых нет в кодовой странице %3; они записываются как &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 has a character that only code page 1252 has (€, curly quotes, dashes, ...); most other programs read ID3v1 as ISO-8859-1 and show another one there</source>
        <translation>В поле «%1» есть символ, который есть только в кодовой странице 1252 (€, типографские кавычки, тире...); большинство других программ читают ID3v1 как ISO-8859-1 и показывают там другой</translation>
    </message>
    <message>
        <source>%1 is written in Latin letters: &apos;%4&apos;</source>
        <translation>Поле «%1» записывается латиницей: &apos;%4&apos;</translation>
    </message>
    <message>
        <source>%1 &apos;%4&apos; has no ID3v1 number</source>
        <translation>%1 &apos;%4&apos; не имеет номера ID3v1</translation>
    </message>
    <message>
        <source>Its ID3v2 tag still says %1 &apos;%4&apos;; players read that first</source>
        <translation>В его теге ID3v2 всё ещё указано: %1 &apos;%4&apos;; плееры читают его первым</translation>
    </message>
    <message>
        <source>It has no ID3v2 or APE tag to take the values from: it is left alone</source>
        <translation>У него нет тега ID3v2 или APE, из которого можно взять значения: он не тронут</translation>
    </message>
    <message>
        <source>A value</source>
        <translation>значение</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The format&apos;s &quot;%1&quot; is no keyword and is matched as text</source>
        <translation>&quot;%1&quot; в формате — не ключевое слово и сравнивается как текст</translation>
    </message>
    <message>
        <source>Keywords are case-sensitive: the format&apos;s &quot;%1&quot; is matched as text, not as %2</source>
        <translation>Ключевые слова чувствительны к регистру: &quot;%1&quot; в формате сравнивается как текст, а не как %2</translation>
    </message>
    <message>
        <source>%1: only the first %2 characters are stored; &quot;%3&quot; is cut off</source>
        <translation>%1: сохраняются только первые %2 символов; &quot;%3&quot; отрезается</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; it is written as &quot;?&quot;</source>
        <translation>%1: в кодовой странице %2 нет %3; он записывается как &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1: code page %2 has no %3; they are written as &quot;?&quot;</source>
        <translation>%1: в кодовой странице %2 нет %3; они записываются как &quot;?&quot;</translation>
    </message>
    <message>
        <source>%1 is not a number from 1 to 255: no track is written</source>
        <translation>В поле «%1» не число от 1 до 255: номер трека не записывается</translation>
    </message>
    <message>
        <source>%1 has no room: the comment is longer than 28 characters, so no track is written</source>
        <translation>Поле «%1» не помещается: комментарий длиннее 28 символов, поэтому номер трека не записывается</translation>
    </message>
    <message>
        <source>%1 is neither a number from 0 to 255 nor a genre name: it is not set</source>
        <translation>В поле «%1» ни число от 0 до 255, ни название жанра: оно не заполняется</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;.&quot; of the name, not at the extension&apos;s</source>
        <translation>Поле «%1» кончается на первой &quot;.&quot; в имени, а не на точке расширения</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, not at the &quot;%3&quot; before the extension</source>
        <translation>Поле «%1» кончается на первом &quot;%2&quot; в имени, а не на &quot;%3&quot; перед расширением</translation>
    </message>
    <message>
        <source>%1 ends at the first &quot;%2&quot; of the name, inside the value: the format&apos;s &quot;%3&quot; comes later</source>
        <translation>Поле «%1» кончается на первом &quot;%2&quot; в имени, посреди значения: &quot;%3&quot; из формата стоит дальше</translation>
    </message>
    <message>
        <source>; &quot;Whole Match&quot; reads the name as the format means it</source>
        <translation>; &quot;Дословно&quot; читает имя так, как его задумал формат</translation>
    </message>
    <message>
        <source>The path has fewer folder levels than the format: the file is left alone</source>
        <translation>В пути меньше уровней папок, чем в формате: файл не тронут</translation>
    </message>
    <message>
        <source>An empty level of the format matches no folder: the file is left alone</source>
        <translation>Пустой уровень формата не соответствует ни одной папке: файл не тронут</translation>
    </message>
    <message>
        <source>Its name has no number where the format has %Track%: the file is left alone</source>
        <translation>В имени нет числа там, где в формате %Track%: файл не тронут</translation>
    </message>
    <message>
        <source>The separator &quot;%1&quot; is not in the path where the format needs it: the file is left alone</source>
        <translation>Разделителя &quot;%1&quot; нет в пути там, где он нужен формату: файл не тронут</translation>
    </message>
    <message>
        <source>The format&apos;s %1 is followed by %2 with nothing between them: %1 stays empty</source>
        <translation>В формате за %1 сразу следует %2, между ними ничего нет: %1 остаётся пустым</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmHelpPopup</name>
    <message>
        <source>Tips...</source>
        <translation>Подсказки...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmMain</name>
    <message>
        <source>Undo This Run...</source>
        <translation>Отменить этот запуск...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Not every value will be stored as typed:

%1

Write the tag anyway?</source>
        <translation>Не все значения будут сохранены так, как введены:

%1

Всё равно записать тег?</translation>
    </message>
    <message>
        <source>Write Tag</source>
        <translation>Запись тега</translation>
    </message>
    <message>
        <source>The comment is longer than 28 characters and takes the place of the file&apos;s track number %1.

Write the tag without the track number?</source>
        <translation>Комментарий длиннее 28 символов и занимает место номера трека %1 этого файла.

Записать тег без номера трека?</translation>
    </message>
    <message>
        <source>Error writing MP3 Tag.</source>
        <translation>Ошибка записи тега MP3.</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Ошибка!</translation>
    </message>
    <message>
        <source>Tag has been written.</source>
        <translation>Тег записан.</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>Готово!</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>What &quot;%1&quot; would write into each file of %2, before anything is written:</source>
        <translation>Что «%1» запишет в каждый файл из %2, до того как что-либо будет записано:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Stopped by the user before the first file.</source>
        <translation>Остановлено пользователем до первого файла.</translation>
    </message>
    <message>
        <source>Stopped by the user after %1.</source>
        <translation>Остановлено пользователем после %1.</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmPreview</name>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Only files with warnings</source>
        <translation>Только файлы с предупреждениями</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message numerus="yes">
        <source>%n file, %1 with warnings</source>
        <translation>
            <numerusform>%n файл, с предупреждениями: %1</numerusform>
            <numerusform>%n файла, с предупреждениями: %1</numerusform>
            <numerusform>%n файлов, с предупреждениями: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files, %1 with warnings</source>
        <translation>
            <numerusform>%n файл, с предупреждениями: %1</numerusform>
            <numerusform>%n файла, с предупреждениями: %1</numerusform>
            <numerusform>%n файлов, с предупреждениями: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading... %1</source>
        <translation>Чтение... %1</translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>Остановлено: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Start Tagging...</source>
        <translation>Записать теги...</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplash</name>
    <message>
        <source>Click here to start</source>
        <translation>Щёлкните здесь, чтобы начать</translation>
    </message>
</context>
<context>
    <name>VarnelloUi::frmSplashOut</name>
    <message>
        <source>Thanks for using...</source>
        <translation>Спасибо, что пользуетесь...</translation>
    </message>
</context>
</TS>
