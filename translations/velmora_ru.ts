<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CharacterEditor</name>
    <message>
        <source>уров.</source>
        <translation>уров.</translation>
    </message>
    <message>
        <source>СОХРАНИТЬ</source>
        <translation>СОХРАНИТЬ</translation>
    </message>
    <message>
        <source>золото</source>
        <translation>золото</translation>
    </message>
    <message>
        <source>ИНТ</source>
        <translation>ИНТ</translation>
    </message>
    <message>
        <source>ЛОВ</source>
        <translation>ЛОВ</translation>
    </message>
    <message>
        <source>СИЛ</source>
        <translation>СИЛ</translation>
    </message>
    <message>
        <source>ВЫН</source>
        <translation>ВЫН</translation>
    </message>
    <message>
        <source>чл/отряда</source>
        <translation>чл/отряда</translation>
    </message>
    <message>
        <source>атака</source>
        <translation>атака</translation>
    </message>
    <message>
        <source>броня</source>
        <translation>броня</translation>
    </message>
    <message>
        <source>защ/от/уд</source>
        <translation>защ/от/уд</translation>
    </message>
    <message>
        <source>ЗоО</source>
        <translation>ЗоО</translation>
    </message>
    <message>
        <source>ЗоЯ</source>
        <translation>ЗоЯ</translation>
    </message>
    <message>
        <source>ЗоХ</source>
        <translation>ЗоХ</translation>
    </message>
    <message>
        <source>св/очки/хар</source>
        <translation>св/очки/хар</translation>
    </message>
    <message>
        <source>св/очки/нав</source>
        <translation>св/очки/нав</translation>
    </message>
    <message>
        <source>Герой</source>
        <translation>Герой</translation>
    </message>
    <message>
        <source>Боец 2</source>
        <translation>Боец 2</translation>
    </message>
    <message>
        <source>Боец 3</source>
        <translation>Боец 3</translation>
    </message>
    <message>
        <source>Боец 4</source>
        <translation>Боец 4</translation>
    </message>
    <message>
        <source>Боец 5</source>
        <translation>Боец 5</translation>
    </message>
    <message>
        <source>Боец 6</source>
        <translation>Боец 6</translation>
    </message>
    <message>
        <source>АТАКА</source>
        <translation>АТАКА</translation>
    </message>
    <message>
        <source>одн/оруж</source>
        <translation>одн/оруж</translation>
    </message>
    <message>
        <source>двуруч</source>
        <translation>двуруч</translation>
    </message>
    <message>
        <source>стр/оруж</source>
        <translation>стр/оруж</translation>
    </message>
    <message>
        <source>два/оруж</source>
        <translation>два/оруж</translation>
    </message>
    <message>
        <source>берсерк</source>
        <translation>берсерк</translation>
    </message>
    <message>
        <source>смер/уда</source>
        <translation>смер/уда</translation>
    </message>
    <message>
        <source>рок/стре</source>
        <translation>рок/стре</translation>
    </message>
    <message>
        <source>ОБОРОНА</source>
        <translation>ОБОРОНА</translation>
    </message>
    <message>
        <source>дубл/кож</source>
        <translation>дубл/кож</translation>
    </message>
    <message>
        <source>маст/щита</source>
        <translation>маст/щита</translation>
    </message>
    <message>
        <source>неуязв</source>
        <translation>неуязв</translation>
    </message>
    <message>
        <source>ста/блок</source>
        <translation>ста/блок</translation>
    </message>
    <message>
        <source>танец/сме</source>
        <translation>танец/сме</translation>
    </message>
    <message>
        <source>МАГИЯ</source>
        <translation>МАГИЯ</translation>
    </message>
    <message>
        <source>сил/прир</source>
        <translation>сил/прир</translation>
    </message>
    <message>
        <source>сил/огн</source>
        <translation>сил/огн</translation>
    </message>
    <message>
        <source>сил/яд</source>
        <translation>сил/яд</translation>
    </message>
    <message>
        <source>сил/хаос</source>
        <translation>сил/хаос</translation>
    </message>
    <message>
        <source>ОБЩЕЕ</source>
        <translation>ОБЩЕЕ</translation>
    </message>
    <message>
        <source>зельевар</source>
        <translation>зельевар</translation>
    </message>
    <message>
        <source>знах</source>
        <translation>знах</translation>
    </message>
    <message>
        <source>креп/спин</source>
        <translation>креп/спин</translation>
    </message>
    <message>
        <source>лидер</source>
        <translation>лидер</translation>
    </message>
    <message>
        <source>трениров</source>
        <translation>трениров</translation>
    </message>
    <message>
        <source>ору/дел</source>
        <translation>ору/дел</translation>
    </message>
    <message>
        <source>торг</source>
        <translation>торг</translation>
    </message>
    <message>
        <source>вещи</source>
        <translation>вещи</translation>
    </message>
    <message>
        <source>активировать</source>
        <translation>активировать</translation>
    </message>
    <message>
        <source>первое оружие</source>
        <translation>первое оружие</translation>
    </message>
    <message>
        <source>меч</source>
        <translation>меч</translation>
    </message>
    <message>
        <source>доспех</source>
        <translation>доспех</translation>
    </message>
    <message>
        <source>досп.</source>
        <translation>досп.</translation>
    </message>
    <message>
        <source>второе оружие</source>
        <translation>второе оружие</translation>
    </message>
    <message>
        <source>щит</source>
        <translation>щит</translation>
    </message>
    <message>
        <source>левая ячейка быстрого доступа</source>
        <translation>левая ячейка быстрого доступа</translation>
    </message>
    <message>
        <source>ЯЧ1</source>
        <translation>ЯЧ1</translation>
    </message>
    <message>
        <source>правая ячейка быстрого доступа</source>
        <translation>правая ячейка быстрого доступа</translation>
    </message>
    <message>
        <source>ЯЧ2</source>
        <translation>ЯЧ2</translation>
    </message>
    <message>
        <source>о программе</source>
        <translation>о программе</translation>
    </message>
    <message>
        <source>ЗАКРЫТЬ</source>
        <translation>ЗАКРЫТЬ</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Cannot open the game folder &quot;%1&quot;: %2</source>
        <translation>Не удаётся открыть папку игры «%1»: %2</translation>
    </message>
    <message>
        <source>Edits the saved games in a game folder: the save files konung3.sa0 to konung3.saa and the catalog konung3.sav.</source>
        <translation>Изменяет сохранённые игры в папке игры: файлы сохранений konung3.sa0 … konung3.saa и каталог konung3.sav.</translation>
    </message>
    <message>
        <source>Shows this help and exits.</source>
        <translation>Показывает эту справку и завершается.</translation>
    </message>
    <message>
        <source>Shows the version and exits.</source>
        <translation>Показывает версию и завершается.</translation>
    </message>
    <message>
        <source>FOLDER | FILE</source>
        <translation>ПАПКА | ФАЙЛ</translation>
    </message>
    <message>
        <source>The game folder, or a save file or the catalog in it. Without it, the current folder if it holds the game, else the folder used last, else one found or chosen.</source>
        <translation>Папка игры, или файл сохранения либо каталог в ней. Без неё — текущая папка, если в ней игра, иначе папка, открытая в прошлый раз, иначе найденная или выбранная.</translation>
    </message>
    <message>
        <source>[FOLDER | FILE]</source>
        <translation>[ПАПКА | ФАЙЛ]</translation>
    </message>
    <message>
        <source>Usage: velmora [options] [FOLDER | FILE]</source>
        <translation>Использование: velmora [параметры] [ПАПКА | ФАЙЛ]</translation>
    </message>
    <message>
        <source>One game folder at most, but %1 paths were given</source>
        <translation>Можно указать только одну папку игры, а указано путей: %1</translation>
    </message>
    <message>
        <source>it is neither a folder, a save file (konung3.sa0 to konung3.saa) nor the catalog (konung3.sav)</source>
        <translation>это не папка, не файл сохранения (konung3.sa0 … konung3.saa) и не каталог (konung3.sav)</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>нет такого файла или папки</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>нет доступа</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>это не папка</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>слишком много символических ссылок подряд</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>слишком длинное имя</translation>
    </message>
</context>
<context>
    <name>DisplayPlatform</name>
    <message>
        <source>Qt&apos;s X11 platform plugin is not installed (package libqt6gui6)</source>
        <translation>модуль платформы X11 для Qt не установлен (пакет libqt6gui6)</translation>
    </message>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY не задан</translation>
    </message>
    <message>
        <source>the X display %1 cannot be reached</source>
        <translation>экран X %1 недоступен</translation>
    </message>
    <message>
        <source>the Wayland display %1 cannot be reached</source>
        <translation>экран Wayland %1 недоступен</translation>
    </message>
    <message>
        <source>Qt&apos;s Wayland platform plugin is not installed (package qt6-wayland)</source>
        <translation>модуль платформы Wayland для Qt не установлен (пакет qt6-wayland)</translation>
    </message>
    <message>
        <source>the Qt platform %1 that QT_QPA_PLATFORM names cannot start</source>
        <translation>платформа Qt %1, указанная в QT_QPA_PLATFORM, не запускается</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>не задан ни DISPLAY, ни WAYLAND_DISPLAY</translation>
    </message>
    <message>
        <source>no display to show the windows on: %1.</source>
        <translation>нет экрана, на котором показать окна: %1.</translation>
    </message>
</context>
<context>
    <name>GameFolderList</name>
    <message>
        <source>Saved games were found in several folders. Open which one?</source>
        <translation>Сохранённые игры найдены в нескольких папках. Какую открыть?</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Newest save</source>
        <translation>Последнее сохранение</translation>
    </message>
</context>
<context>
    <name>SaveNotice</name>
    <message>
        <source>The file as it was before is in %1</source>
        <translation>Файл в прежнем виде — в папке %1</translation>
    </message>
</context>
<context>
    <name>Start</name>
    <message>
        <source>the game folder is not remembered: %1</source>
        <translation>папка игры не запомнена: %1</translation>
    </message>
</context>
<context>
    <name>StartFolder</name>
    <message>
        <source>Choose the game folder</source>
        <translation>Выберите папку игры</translation>
    </message>
    <message>
        <source>Folders whose names are not UTF-8 are not shown here: to open one, give its path on the command line (velmora FOLDER).</source>
        <translation>Папки, имена которых не в UTF-8, здесь не показаны: чтобы открыть такую, укажите её путь в командной строке (velmora ПАПКА).</translation>
    </message>
</context>
<context>
    <name>app::CopyList</name>
    <message>
        <source>Put which copy back into %1? The file as it is now is copied first, so this can be undone too.</source>
        <translation>Какую копию вернуть в %1? Файл в нынешнем виде сначала будет скопирован, так что и это можно отменить.</translation>
    </message>
    <message>
        <source>Copy made</source>
        <translation>Копия сделана</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>%1 (later than now)</source>
        <translation>%1 (позже, чем сейчас)</translation>
    </message>
    <message>
        <source>%1 (no such time)</source>
        <translation>%1 (такого времени нет)</translation>
    </message>
    <message>
        <source>Hero</source>
        <translation>Герой</translation>
    </message>
    <message>
        <source>Fighter %1</source>
        <translation>Боец %1</translation>
    </message>
    <message>
        <source>The same as %1 now</source>
        <translation>То же, что в %1 сейчас</translation>
    </message>
    <message>
        <source>Party of %1, now %2</source>
        <translation>Отряд из %1, сейчас %2</translation>
    </message>
    <message>
        <source>%1 %2, now %3</source>
        <translation>%1 %2, сейчас %3</translation>
    </message>
    <message>
        <source>more fields that differ: %1</source>
        <translation>ещё отличающихся полей: %1</translation>
    </message>
    <message>
        <source>Every field as now; the rest of the saved game differs</source>
        <translation>Все поля как сейчас; отличается остальная часть сохранения</translation>
    </message>
    <message>
        <source>%1 bytes, now %2</source>
        <translation>%1 байт, сейчас %2</translation>
    </message>
    <message>
        <source>How it differs from the file now</source>
        <translation>Чем отличается от файла сейчас</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>Не читается: %1</translation>
    </message>
</context>
<context>
    <name>app::SlotChooser</name>
    <message>
        <source>Game folder: %1</source>
        <translation>Папка игры: %1</translation>
    </message>
    <message>
        <source>Restore a copy…</source>
        <translation>Восстановить копию…</translation>
    </message>
    <message>
        <source>Choose the game folder…</source>
        <translation>Выбрать папку игры…</translation>
    </message>
    <message>
        <source>%1 restored.</source>
        <translation>%1 восстановлен.</translation>
    </message>
    <message>
        <source>It held that copy already.</source>
        <translation>Он уже был таким, как эта копия.</translation>
    </message>
</context>
<context>
    <name>editor::CharacterEditor</name>
    <message>
        <source>сохранить</source>
        <translation>сохранить</translation>
    </message>
    <message>
        <source>закрыть</source>
        <translation>закрыть</translation>
    </message>
    <message>
        <source>о программе</source>
        <translation>о программе</translation>
    </message>
    <message>
        <source>уровень</source>
        <translation>уровень</translation>
    </message>
    <message>
        <source>первое оружие</source>
        <translation>первое оружие</translation>
    </message>
    <message>
        <source>доспех</source>
        <translation>доспех</translation>
    </message>
    <message>
        <source>второе оружие</source>
        <translation>второе оружие</translation>
    </message>
    <message>
        <source>левая ячейка быстрого доступа</source>
        <translation>левая ячейка быстрого доступа</translation>
    </message>
    <message>
        <source>правая ячейка быстрого доступа</source>
        <translation>правая ячейка быстрого доступа</translation>
    </message>
    <message>
        <source>Выберите персонажа!</source>
        <translation>Выберите персонажа!</translation>
    </message>
    <message>
        <source>Некорректное изменение этих параметров может привести к неприятным последствиям, подробности в readme.txt. Продолжить?</source>
        <translation>Некорректное изменение этих параметров может привести к неприятным последствиям, подробности в readme.txt. Продолжить?</translation>
    </message>
    <message>
        <source>О ПРОГРАММЕ</source>
        <translation>О ПРОГРАММЕ</translation>
    </message>
    <message>
        <source>%1 %2, редактор сохранённых игр</source>
        <translation>%1 %2, редактор сохранённых игр</translation>
    </message>
    <message>
        <source>Страница проекта: https://velmora.example.org</source>
        <translation>Страница проекта: https://velmora.example.org</translation>
    </message>
    <message>
        <source>Почта: velmora@example.org</source>
        <translation>Почта: velmora@example.org</translation>
    </message>
    <message>
        <source>Исходный код открыт, распространяется свободно</source>
        <translation>Исходный код открыт, распространяется свободно</translation>
    </message>
    <message>
        <source>ПС Предложения и замечания по работе программы</source>
        <translation>ПС Предложения и замечания по работе программы</translation>
    </message>
    <message>
        <source>присылайте на e-mail.</source>
        <translation>присылайте на e-mail.</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>Сохранено.</translation>
    </message>
    <message>
        <source>Nothing had changed.</source>
        <translation>Изменений не было.</translation>
    </message>
    <message>
        <source>%1: %2 does not fit, stored %3</source>
        <translation>%1: %2 не помещается, записано %3</translation>
    </message>
    <message>
        <source>Kept another program&apos;s changes: %1</source>
        <translation>Оставлено записанное другой программой: %1</translation>
    </message>
    <message>
        <source>Another program&apos;s changes replaced: %1</source>
        <translation>Заменено записанное другой программой: %1</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Не сохранено: %1</translation>
    </message>
    <message>
        <source>The values shown were replaced by those of the restored copy.</source>
        <translation>Показанные значения заменены значениями восстановленной копии.</translation>
    </message>
    <message>
        <source>Restored.</source>
        <translation>Восстановлено.</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>%1 was replaced by another program while it was being saved</source>
        <translation>%1 заменён другой программой во время сохранения</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
</TS>
