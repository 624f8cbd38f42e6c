<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CharacterEditor</name>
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
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Cannot open the game folder &quot;%1&quot;: %2</source>
        <translation>Cannot open the game folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Edits the saved games in a game folder: the save files konung3.sa0 to konung3.saa and the catalog konung3.sav.</source>
        <translation>Edits the saved games in a game folder: the save files konung3.sa0 to konung3.saa and the catalog konung3.sav.</translation>
    </message>
    <message>
        <source>Shows this help and exits.</source>
        <translation>Shows this help and exits.</translation>
    </message>
    <message>
        <source>Shows the version and exits.</source>
        <translation>Shows the version and exits.</translation>
    </message>
    <message>
        <source>FOLDER | FILE</source>
        <translation>FOLDER | FILE</translation>
    </message>
    <message>
        <source>The game folder, or a save file or the catalog in it. Without it, the current folder if it holds the game, else the folder used last, else one found or chosen.</source>
        <translation>The game folder, or a save file or the catalog in it. Without it, the current folder if it holds the game, else the folder used last, else one found or chosen.</translation>
    </message>
    <message>
        <source>[FOLDER | FILE]</source>
        <translation>[FOLDER | FILE]</translation>
    </message>
    <message>
        <source>Usage: velmora [options] [FOLDER | FILE]</source>
        <translation>Usage: velmora [options] [FOLDER | FILE]</translation>
    </message>
    <message>
        <source>One game folder at most, but %1 paths were given</source>
        <translation>One game folder at most, but %1 paths were given</translation>
    </message>
    <message>
        <source>it is neither a folder, a save file (konung3.sa0 to konung3.saa) nor the catalog (konung3.sav)</source>
        <translation>it is neither a folder, a save file (konung3.sa0 to konung3.saa) nor the catalog (konung3.sav)</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>File name too long</translation>
    </message>
</context>
<context>
    <name>DisplayPlatform</name>
    <message>
        <source>Qt&apos;s X11 platform plugin is not installed (package libqt6gui6)</source>
        <translation>Qt&apos;s X11 platform plugin is not installed (package libqt6gui6)</translation>
    </message>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY is not set</translation>
    </message>
    <message>
        <source>the X display %1 cannot be reached</source>
        <translation>the X display %1 cannot be reached</translation>
    </message>
    <message>
        <source>the Wayland display %1 cannot be reached</source>
        <translation>the Wayland display %1 cannot be reached</translation>
    </message>
    <message>
        <source>Qt&apos;s Wayland platform plugin is not installed (package qt6-wayland)</source>
        <translation>Qt&apos;s Wayland platform plugin is not installed (package qt6-wayland)</translation>
    </message>
    <message>
        <source>the Qt platform %1 that QT_QPA_PLATFORM names cannot start</source>
        <translation>the Qt platform %1 that QT_QPA_PLATFORM names cannot start</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>no display to show the windows on: %1.</source>
        <translation>no display to show the windows on: %1.</translation>
    </message>
</context>
<context>
    <name>GameFolderList</name>
    <message>
        <source>Saved games were found in several folders. Open which one?</source>
        <translation>Saved games were found in several folders. Open which one?</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Newest save</source>
        <translation>Newest save</translation>
    </message>
</context>
<context>
    <name>SaveNotice</name>
    <message>
        <source>The file as it was before is in %1</source>
        <translation>The file as it was before is in %1</translation>
    </message>
</context>
<context>
    <name>Start</name>
    <message>
        <source>the game folder is not remembered: %1</source>
        <translation>the game folder is not remembered: %1</translation>
    </message>
</context>
<context>
    <name>StartFolder</name>
    <message>
        <source>Choose the game folder</source>
        <translation>Choose the game folder</translation>
    </message>
    <message>
        <source>Folders whose names are not UTF-8 are not shown here: to open one, give its path on the command line (velmora FOLDER).</source>
        <translation>Folders whose names are not UTF-8 are not shown here: to open one, give its path on the command line (velmora FOLDER).</translation>
    </message>
</context>
<context>
    <name>app::CopyList</name>
    <message>
        <source>Put which copy back into %1? The file as it is now is copied first, so this can be undone too.</source>
        <translation>Put which copy back into %1? The file as it is now is copied first, so this can be undone too.</translation>
    </message>
    <message>
        <source>Copy made</source>
        <translation>Copy made</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>%1 (later than now)</source>
        <translation>%1 (later than now)</translation>
    </message>
    <message>
        <source>%1 (no such time)</source>
        <translation>%1 (no such time)</translation>
    </message>
    <message>
        <source>Hero</source>
        <translation>Hero</translation>
    </message>
    <message>
        <source>Fighter %1</source>
        <translation>Fighter %1</translation>
    </message>
    <message>
        <source>The same as %1 now</source>
        <translation>The same as %1 now</translation>
    </message>
    <message>
        <source>Party of %1, now %2</source>
        <translation>Party of %1, now %2</translation>
    </message>
    <message>
        <source>%1 %2, now %3</source>
        <translation>%1 %2, now %3</translation>
    </message>
    <message>
        <source>more fields that differ: %1</source>
        <translation>more fields that differ: %1</translation>
    </message>
    <message>
        <source>Every field as now; the rest of the saved game differs</source>
        <translation>Every field as now; the rest of the saved game differs</translation>
    </message>
    <message>
        <source>%1 bytes, now %2</source>
        <translation>%1 bytes, now %2</translation>
    </message>
    <message>
        <source>How it differs from the file now</source>
        <translation>How it differs from the file now</translation>
    </message>
    <message>
        <source>Cannot be read: %1</source>
        <translation>Cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>app::SlotChooser</name>
    <message>
        <source>Game folder: %1</source>
        <translation>Game folder: %1</translation>
    </message>
    <message>
        <source>Restore a copy…</source>
        <translation>Restore a copy…</translation>
    </message>
    <message>
        <source>Choose the game folder…</source>
        <translation>Choose the game folder…</translation>
    </message>
    <message>
        <source>%1 restored.</source>
        <translation>%1 restored.</translation>
    </message>
    <message>
        <source>It held that copy already.</source>
        <translation>It held that copy already.</translation>
    </message>
</context>
<context>
    <name>editor::CharacterEditor</name>
    <message>
        <source>сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>о программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>первое оружие</source>
        <translation>First weapon</translation>
    </message>
    <message>
        <source>доспех</source>
        <translation>Body armor</translation>
    </message>
    <message>
        <source>второе оружие</source>
        <translation>Second weapon</translation>
    </message>
    <message>
        <source>левая ячейка быстрого доступа</source>
        <translation>Left quick-access slot</translation>
    </message>
    <message>
        <source>правая ячейка быстрого доступа</source>
        <translation>Right quick-access slot</translation>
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
        <source>Saved.</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>Nothing had changed.</source>
        <translation>Nothing had changed.</translation>
    </message>
    <message>
        <source>%1: %2 does not fit, stored %3</source>
        <translation>%1: %2 does not fit, stored %3</translation>
    </message>
    <message>
        <source>Kept another program&apos;s changes: %1</source>
        <translation>Kept another program&apos;s changes: %1</translation>
    </message>
    <message>
        <source>Another program&apos;s changes replaced: %1</source>
        <translation>Another program&apos;s changes replaced: %1</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Not saved: %1</translation>
    </message>
    <message>
        <source>The values shown were replaced by those of the restored copy.</source>
        <translation>The values shown were replaced by those of the restored copy.</translation>
    </message>
    <message>
        <source>Restored.</source>
        <translation>Restored.</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>%1 was replaced by another program while it was being saved</source>
        <translation>%1 was replaced by another program while it was being saved</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
</context>
</TS>
