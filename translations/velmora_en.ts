<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>CommandLine</name>
    <message>
        <source>Не удаётся открыть папку игры «%1»: %2</source>
        <translation>Cannot open the game folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Изменяет сохранённые игры в папке игры: файлы сохранений konung3.sa0 … konung3.saa и каталог konung3.sav.</source>
        <translation>Edits the saved games in a game folder: the save files konung3.sa0 to konung3.saa and the catalog konung3.sav.</translation>
    </message>
    <message>
        <source>Показывает эту справку и завершается.</source>
        <translation>Shows this help and exits.</translation>
    </message>
    <message>
        <source>Показывает версию и завершается.</source>
        <translation>Shows the version and exits.</translation>
    </message>
    <message>
        <source>ПАПКА | ФАЙЛ</source>
        <translation>FOLDER | FILE</translation>
    </message>
    <message>
        <source>Папка игры, или файл сохранения либо каталог в ней. Без неё — текущая папка, если в ней игра, иначе папка, открытая в прошлый раз, иначе найденная или выбранная.</source>
        <translation>The game folder, or a save file or the catalog in it. Without it, the current folder if it holds the game, else the folder used last, else one found or chosen.</translation>
    </message>
    <message>
        <source>[ПАПКА | ФАЙЛ]</source>
        <translation>[FOLDER | FILE]</translation>
    </message>
    <message>
        <source>Использование: velmora [параметры] [ПАПКА | ФАЙЛ]</source>
        <translation>Usage: velmora [options] [FOLDER | FILE]</translation>
    </message>
    <message>
        <source>Можно указать только одну папку игры, а указано путей: %1</source>
        <translation>One game folder at most, but %1 paths were given</translation>
    </message>
    <message>
        <source>это не папка, не файл сохранения (konung3.sa0 … konung3.saa) и не каталог (konung3.sav)</source>
        <translation>it is neither a folder, a save file (konung3.sa0 to konung3.saa) nor the catalog (konung3.sav)</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>это не папка</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>слишком много символических ссылок подряд</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>File name too long</translation>
    </message>
</context>
<context>
    <name>DisplayPlatform</name>
    <message>
        <source>модуль платформы X11 для Qt не установлен (пакет libqt6gui6)</source>
        <translation>Qt&apos;s X11 platform plugin is not installed (package libqt6gui6)</translation>
    </message>
    <message>
        <source>DISPLAY не задан</source>
        <translation>DISPLAY is not set</translation>
    </message>
    <message>
        <source>экран X %1 недоступен</source>
        <translation>the X display %1 cannot be reached</translation>
    </message>
    <message>
        <source>экран Wayland %1 недоступен</source>
        <translation>the Wayland display %1 cannot be reached</translation>
    </message>
    <message>
        <source>модуль платформы Wayland для Qt не установлен (пакет qt6-wayland)</source>
        <translation>Qt&apos;s Wayland platform plugin is not installed (package qt6-wayland)</translation>
    </message>
    <message>
        <source>платформа Qt %1, указанная в QT_QPA_PLATFORM, не запускается</source>
        <translation>the Qt platform %1 that QT_QPA_PLATFORM names cannot start</translation>
    </message>
    <message>
        <source>не задан ни DISPLAY, ни WAYLAND_DISPLAY</source>
        <translation>neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>нет экрана, на котором показать окна: %1.</source>
        <translation>no display to show the windows on: %1.</translation>
    </message>
</context>
<context>
    <name>GameFolderList</name>
    <message>
        <source>Сохранённые игры найдены в нескольких папках. Какую открыть?</source>
        <translation>Saved games were found in several folders. Open which one?</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Последнее сохранение</source>
        <translation>Newest save</translation>
    </message>
</context>
<context>
    <name>Handlers</name>
    <message>
        <source>%1 заменён другой программой во время сохранения</source>
        <translation>%1 was replaced by another program while it was being saved</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>SaveNotice</name>
    <message>
        <source>Файл в прежнем виде — в папке %1</source>
        <translation>The file as it was before is in %1</translation>
    </message>
</context>
<context>
    <name>Start</name>
    <message>
        <source>папка игры не запомнена: %1</source>
        <translation>the game folder is not remembered: %1</translation>
    </message>
</context>
<context>
    <name>StartFolder</name>
    <message>
        <source>Выберите папку игры</source>
        <translation>Choose the game folder</translation>
    </message>
    <message>
        <source>Папки, имена которых не в UTF-8, здесь не показаны: чтобы открыть такую, укажите её путь в командной строке (velmora ПАПКА).</source>
        <translation>Folders whose names are not UTF-8 are not shown here: to open one, give its path on the command line (velmora FOLDER).</translation>
    </message>
</context>
<context>
    <name>app::CopyList</name>
    <message>
        <source>Какую копию вернуть в %1? Файл в нынешнем виде сначала будет скопирован, так что и это можно отменить.</source>
        <translation>Put which copy back into %1? The file as it is now is copied first, so this can be undone too.</translation>
    </message>
    <message>
        <source>Копия сделана</source>
        <translation>Copy made</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>%1 (позже, чем сейчас)</source>
        <translation>%1 (later than now)</translation>
    </message>
    <message>
        <source>%1 (такого времени нет)</source>
        <translation>%1 (no such time)</translation>
    </message>
    <message>
        <source>Герой</source>
        <translation>Hero</translation>
    </message>
    <message>
        <source>Боец %1</source>
        <translation>Fighter %1</translation>
    </message>
    <message>
        <source>То же, что в %1 сейчас</source>
        <translation>The same as %1 now</translation>
    </message>
    <message>
        <source>Отряд из %1, сейчас %2</source>
        <translation>Party of %1, now %2</translation>
    </message>
    <message>
        <source>%1 %2, сейчас %3</source>
        <translation>%1 %2, now %3</translation>
    </message>
    <message>
        <source>ещё отличающихся полей: %1</source>
        <translation>more fields that differ: %1</translation>
    </message>
    <message>
        <source>Все поля как сейчас; отличается остальная часть сохранения</source>
        <translation>Every field as now; the rest of the saved game differs</translation>
    </message>
    <message>
        <source>%1 байт, сейчас %2</source>
        <translation>%1 bytes, now %2</translation>
    </message>
    <message>
        <source>Чем отличается от файла сейчас</source>
        <translation>How it differs from the file now</translation>
    </message>
    <message>
        <source>Не читается: %1</source>
        <translation>Cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>app::SlotChooser</name>
    <message>
        <source>Папка игры: %1</source>
        <translation>Game folder: %1</translation>
    </message>
    <message>
        <source>Восстановить копию…</source>
        <translation>Restore a copy…</translation>
    </message>
    <message>
        <source>Выбрать папку игры…</source>
        <translation>Choose the game folder…</translation>
    </message>
    <message>
        <source>%1 восстановлен.</source>
        <translation>%1 restored.</translation>
    </message>
    <message>
        <source>Он уже был таким, как эта копия.</source>
        <translation>It held that copy already.</translation>
    </message>
</context>
<context>
    <name>editor::CharacterEditor</name>
    <message>
        <source>уров.</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>СОХРАНИТЬ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>золото</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>ИНТ</source>
        <translation>INT</translation>
    </message>
    <message>
        <source>ЛОВ</source>
        <translation>AGI</translation>
    </message>
    <message>
        <source>СИЛ</source>
        <translation>STR</translation>
    </message>
    <message>
        <source>ВЫН</source>
        <translation>END</translation>
    </message>
    <message>
        <source>чл/отряда</source>
        <translation>member</translation>
    </message>
    <message>
        <source>атака</source>
        <translation>Attack</translation>
    </message>
    <message>
        <source>броня</source>
        <translation>Armor</translation>
    </message>
    <message>
        <source>защ/от/уд</source>
        <translation>Blow res.</translation>
    </message>
    <message>
        <source>ЗоО</source>
        <translation>Fire</translation>
    </message>
    <message>
        <source>ЗоЯ</source>
        <translation>Pois.</translation>
    </message>
    <message>
        <source>ЗоХ</source>
        <translation>Chaos</translation>
    </message>
    <message>
        <source>св/очки/хар</source>
        <translation>Free attr.</translation>
    </message>
    <message>
        <source>св/очки/нав</source>
        <translation>Free skills</translation>
    </message>
    <message>
        <source>Герой</source>
        <translation>Hero</translation>
    </message>
    <message>
        <source>Боец 2</source>
        <translation>Ally 2</translation>
    </message>
    <message>
        <source>Боец 3</source>
        <translation>Ally 3</translation>
    </message>
    <message>
        <source>Боец 4</source>
        <translation>Ally 4</translation>
    </message>
    <message>
        <source>Боец 5</source>
        <translation>Ally 5</translation>
    </message>
    <message>
        <source>Боец 6</source>
        <translation>Ally 6</translation>
    </message>
    <message>
        <source>АТАКА</source>
        <translation>ATTACK</translation>
    </message>
    <message>
        <source>одн/оруж</source>
        <translation>1-handed</translation>
    </message>
    <message>
        <source>двуруч</source>
        <translation>2-handed</translation>
    </message>
    <message>
        <source>стр/оруж</source>
        <translation>Ranged</translation>
    </message>
    <message>
        <source>два/оруж</source>
        <translation>Dual wield</translation>
    </message>
    <message>
        <source>берсерк</source>
        <translation>Berserk</translation>
    </message>
    <message>
        <source>смер/уда</source>
        <translation>Death blow</translation>
    </message>
    <message>
        <source>рок/стре</source>
        <translation>Fatal shot</translation>
    </message>
    <message>
        <source>ОБОРОНА</source>
        <translation>DEFENSE</translation>
    </message>
    <message>
        <source>дубл/кож</source>
        <translation>Thick skin</translation>
    </message>
    <message>
        <source>маст/щита</source>
        <translation>Shield</translation>
    </message>
    <message>
        <source>неуязв</source>
        <translation>Invuln.</translation>
    </message>
    <message>
        <source>ста/блок</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>танец/сме</source>
        <translation>Dance</translation>
    </message>
    <message>
        <source>МАГИЯ</source>
        <translation>MAGIC</translation>
    </message>
    <message>
        <source>сил/прир</source>
        <translation>Nature</translation>
    </message>
    <message>
        <source>сил/огн</source>
        <translation>Fire mag.</translation>
    </message>
    <message>
        <source>сил/яд</source>
        <translation>Pois. mag.</translation>
    </message>
    <message>
        <source>сил/хаос</source>
        <translation>Chaos mag.</translation>
    </message>
    <message>
        <source>ОБЩЕЕ</source>
        <translation>GENERAL</translation>
    </message>
    <message>
        <source>зельевар</source>
        <translation>Alchemy</translation>
    </message>
    <message>
        <source>знах</source>
        <translation>Healing</translation>
    </message>
    <message>
        <source>креп/спин</source>
        <translation>Strong back</translation>
    </message>
    <message>
        <source>лидер</source>
        <translation>Leadership</translation>
    </message>
    <message>
        <source>трениров</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>ору/дел</source>
        <translation>Weaponry</translation>
    </message>
    <message>
        <source>торг</source>
        <translation>Trade</translation>
    </message>
    <message>
        <source>вещи</source>
        <translation>items</translation>
    </message>
    <message>
        <source>активировать</source>
        <translation>unlock</translation>
    </message>
    <message>
        <source>первое оружие</source>
        <translation>First weapon</translation>
    </message>
    <message>
        <source>меч</source>
        <translation>sword</translation>
    </message>
    <message>
        <source>доспех</source>
        <translation>Body armor</translation>
    </message>
    <message>
        <source>досп.</source>
        <translation>armor</translation>
    </message>
    <message>
        <source>второе оружие</source>
        <translation>Second weapon</translation>
    </message>
    <message>
        <source>щит</source>
        <translation>shield</translation>
    </message>
    <message>
        <source>левая ячейка быстрого доступа</source>
        <translation>Left quick-access slot</translation>
    </message>
    <message>
        <source>ЯЧ1</source>
        <translation>slot1</translation>
    </message>
    <message>
        <source>правая ячейка быстрого доступа</source>
        <translation>Right quick-access slot</translation>
    </message>
    <message>
        <source>ЯЧ2</source>
        <translation>slot2</translation>
    </message>
    <message>
        <source>о программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ЗАКРЫТЬ</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Выберите персонажа!</source>
        <translation>Choose a character!</translation>
    </message>
    <message>
        <source>Некорректное изменение этих параметров может привести к неприятным последствиям, подробности в readme.txt. Продолжить?</source>
        <translation>Wrong values here can do the game harm; see readme.txt for details. Continue?</translation>
    </message>
    <message>
        <source>О ПРОГРАММЕ</source>
        <translation>ABOUT</translation>
    </message>
    <message>
        <source>%1 %2, редактор сохранённых игр</source>
        <translation>%1 %2, an editor of saved games</translation>
    </message>
    <message>
        <source>Страница проекта: https://velmora.example.org</source>
        <translation>Project page: https://velmora.example.org</translation>
    </message>
    <message>
        <source>Почта: velmora@example.org</source>
        <translation>E-mail: velmora@example.org</translation>
    </message>
    <message>
        <source>Исходный код открыт, распространяется свободно</source>
        <translation>Open source, free to share</translation>
    </message>
    <message>
        <source>ПС Предложения и замечания по работе программы</source>
        <translation>PS Suggestions and remarks on the program</translation>
    </message>
    <message>
        <source>присылайте на e-mail.</source>
        <translation>are welcome by e-mail.</translation>
    </message>
    <message>
        <source>Сохранено.</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>Изменений не было.</source>
        <translation>Nothing had changed.</translation>
    </message>
    <message>
        <source>%1: %2 не помещается, записано %3</source>
        <translation>%1: %2 does not fit, stored %3</translation>
    </message>
    <message>
        <source>Оставлено записанное другой программой: %1</source>
        <translation>Kept another program&apos;s changes: %1</translation>
    </message>
    <message>
        <source>Заменено записанное другой программой: %1</source>
        <translation>Another program&apos;s changes replaced: %1</translation>
    </message>
    <message>
        <source>Не сохранено: %1</source>
        <translation>Not saved: %1</translation>
    </message>
    <message>
        <source>Показанные значения заменены значениями восстановленной копии.</source>
        <translation>The values shown were replaced by those of the restored copy.</translation>
    </message>
    <message>
        <source>Восстановлено.</source>
        <translation>Restored.</translation>
    </message>
</context>
</TS>
