<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>WfApplication</name>
    <message>
        <location filename="../outside/wfcore0/src/wfapplication.cpp" line="+113"/>
        <source>Usage: %1 [options] [page address]

Starts %2; a page address opens the new-download dialog.
When %2 already runs, the address is handed to it.

Options:
  --help       Show this help and exit.
  --version    Show the version and exit.
</source>
        <translation>Aufruf: %1 [Optionen] [Seitenadresse]

Startet %2; eine Seitenadresse öffnet den Dialog für einen neuen Download.
Läuft %2 bereits, wird die Adresse dorthin übergeben.

Optionen:
  --help       Diese Hilfe zeigen und beenden.
  --version    Die Version zeigen und beenden.
</translation>
    </message>
</context>
<context>
    <name>WfMainWindow</name>
    <message>
        <location filename="../outside/wfcore0/src/wfmainwindow.cpp" line="+168"/>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Extra Large</source>
        <translation>Sehr groß</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Size %1</source>
        <translation>Größe %1</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>&amp;Skin</source>
        <translation>&amp;Design</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;About %1</source>
        <translation>&amp;Über %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>WfPowerOptionWidget</name>
    <message>
        <location filename="../outside/wfcore0/src/wfpoweroptionwidget.cpp" line="+46"/>
        <source>Keep the computer from sleeping</source>
        <translation>Ruhezustand des Computers verhindern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Warn me before tasks start when the computer may sleep</source>
        <translation>Vor dem Start von Aufgaben warnen, wenn der Computer in den Ruhezustand gehen kann</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>The computer may go to sleep while tasks run. Do you want to start the tasks anyway?</source>
        <translation>Der Computer kann in den Ruhezustand gehen, während Aufgaben laufen. Möchten Sie die Aufgaben trotzdem starten?</translation>
    </message>
</context>
<context>
    <name>WfPowerState</name>
    <message>
        <location filename="../outside/wfcore0/src/wfpowerstate.cpp" line="+100"/>
        <source>Do It Now</source>
        <translation>Jetzt ausführen</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>All tasks are finished. The program will exit in %1 seconds.</source>
        <translation>Alle Aufgaben sind abgeschlossen. Das Programm wird in %1 Sekunden beendet.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All tasks are finished. The computer will stand by in %1 seconds.</source>
        <translation>Alle Aufgaben sind abgeschlossen. Der Computer wechselt in %1 Sekunden in den Standby-Modus.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All tasks are finished. The computer will hibernate in %1 seconds.</source>
        <translation>Alle Aufgaben sind abgeschlossen. Der Computer wechselt in %1 Sekunden in den Ruhezustand.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All tasks are finished. The computer will shut down in %1 seconds.</source>
        <translation>Alle Aufgaben sind abgeschlossen. Der Computer wird in %1 Sekunden heruntergefahren.</translation>
    </message>
</context>
</TS>
