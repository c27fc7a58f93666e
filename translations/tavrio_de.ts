<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ClearButton</name>
    <message>
        <location filename="../src/browser/clearbutton.cpp" line="+17"/>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <location filename="../src/browser/historymodel.cpp" line="+41"/>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
</context>
<context>
    <name>IntakeCheck</name>
    <message>
        <source>Invalid download link. Cannot create downloading task.</source>
        <translation>Ungültiger Download-Link. Die Download-Aufgabe kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Videos of %1 cannot be downloaded: the site is not supported.</source>
        <translation>Videos von %1 können nicht heruntergeladen werden: Die Seite wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>This page of %1 is not a video page. Please enter the address of a video.</source>
        <translation>Diese Seite von %1 ist keine Videoseite. Bitte geben Sie die Adresse eines Videos ein.</translation>
    </message>
    <message>
        <source>%1 is not a supported video site.</source>
        <translation>%1 ist keine unterstützte Videoseite.</translation>
    </message>
    <message>
        <source>No output folder is set. Please choose a folder for the files.</source>
        <translation>Es ist kein Ausgabeordner festgelegt. Bitte wählen Sie einen Ordner für die Dateien.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; cannot be written. Please choose another folder.</source>
        <translation>In den Ausgabeordner „%1“ kann nicht geschrieben werden. Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Only %1 are free on the disk of the output folder &quot;%2&quot;. Do you want to add the task(s) anyway?</source>
        <translation>Auf dem Datenträger des Ausgabeordners „%2“ sind nur %1 frei. Möchten Sie die Aufgabe(n) trotzdem hinzufügen?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a video file and cannot be converted.</source>
        <translation>„%1“ ist keine Videodatei und kann nicht konvertiert werden.</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>These files are not video files and cannot be converted:</source>
        <translation>Diese Dateien sind keine Videodateien und können nicht konvertiert werden:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/shell/mainwindow.cpp" line="+385"/>
        <source>&amp;Hide/Show %1</source>
        <translation>&amp;Ein-/Ausblenden: %1</translation>
    </message>
    <message>
        <location line="+124"/>
        <source>KB/s</source>
        <translation>KB/s</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Downloading Speed: %1; Total: %2 item(s); Paused: %3 item(s)</source>
        <translation>Download-Geschwindigkeit: %1; Gesamt: %2 Aufgabe(n); Angehalten: %3 Aufgabe(n)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Downloading Speed: %1; Total: %2 item(s); Converting: %3 item(s); Paused: %4 item(s)</source>
        <translation>Download-Geschwindigkeit: %1; Gesamt: %2 Aufgabe(n); Umwandlung: %3 Aufgabe(n); Angehalten: %4 Aufgabe(n)</translation>
    </message>
    <message>
        <location line="+181"/>
        <source>There are one or more tasks running. Are you sure you want to exit?</source>
        <translation>Es laufen noch eine oder mehrere Aufgaben. Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <location line="+120"/>
        <location filename="../src/views/xcreatetaskdialog.cpp" line="+91"/>
        <source>Not enough space available on disk. Please clear up enough space or select another disk.</source>
        <translation>Auf dem Datenträger ist nicht genug Platz frei. Bitte schaffen Sie Platz oder wählen Sie einen anderen Datenträger.</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>Some video files are invalid and cannot be added.</source>
        <translation>Einige Videodateien sind ungültig und können nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Invalid video file. Cannot be added.</source>
        <translation>Ungültige Videodatei. Sie kann nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>All Supported Video Files</source>
        <translation>Alle unterstützten Videodateien</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Please choose the files for conversion</source>
        <translation>Bitte wählen Sie die Dateien für die Umwandlung</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Newly added %1 converting task(s).</source>
        <translation>%1 Umwandlungsaufgabe(n) neu hinzugefügt.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Newly added %1 downloading task(s).</source>
        <translation>%1 Download-Aufgabe(n) neu hinzugefügt.</translation>
    </message>
    <message>
        <location filename="../src/shell/mainwindowform.cpp" line="+247"/>
        <source>Main Window</source>
        <translation>Hauptfenster</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;New Download...</source>
        <translation>&amp;Neuer Download...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New Download</source>
        <translation>Neuer Download</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New Conver&amp;t...</source>
        <translation>Neue &amp;Umwandlung...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New Convert</source>
        <translation>Neue Umwandlung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>S&amp;top</source>
        <translation>S&amp;toppen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start &amp;All</source>
        <translation>&amp;Alle starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start All</source>
        <translation>Alle starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pa&amp;use All</source>
        <translation>Alle &amp;pausieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pause All</source>
        <translation>Alle pausieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop A&amp;ll</source>
        <translation>A&amp;lle stoppen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop All</source>
        <translation>Alle stoppen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lis&amp;t</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Thu&amp;mbnails</source>
        <translation>&amp;Vorschaubilder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Thumbnails</source>
        <translation>Vorschaubilder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Do &amp;Nothing</source>
        <translation>&amp;Nichts tun</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Shut Down</source>
        <translation>&amp;Herunterfahren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Hibernate</source>
        <translation>&amp;Ruhezustand</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stand &amp;By</source>
        <translation>&amp;Bereitschaft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Drop Zone...</source>
        <translation>&amp;Ablagefeld...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drop Zone</source>
        <translation>Ablagefeld</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Play Output File</source>
        <translation>Ausgabedatei &amp;abspielen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rena&amp;me</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pr&amp;operties</source>
        <translation>&amp;Eigenschaften</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Clear Finished Task(s)</source>
        <translation>&amp;Fertige Aufgabe(n) entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Browser...</source>
        <translation>&amp;Browser...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Browse videos</source>
        <translation>Videos durchsuchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Actions</source>
        <translation>&amp;Aktionen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Task &amp;Finished</source>
        <translation>Nach &amp;Abschluss</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>P&amp;aste Address</source>
        <translation>Adresse &amp;einfügen</translation>
    </message>
    <message>
        <source>Pause/R&amp;esume</source>
        <translation>Anhalten/&amp;Fortsetzen</translation>
    </message>
    <message>
        <source>Retr&amp;y</source>
        <translation>Erneut &amp;versuchen</translation>
    </message>
    <message>
        <source>Open F&amp;older</source>
        <translation>&amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>Copy A&amp;ddress</source>
        <translation>Adresse &amp;kopieren</translation>
    </message>
    <message>
        <source>The clipboard holds no address.</source>
        <translation>Die Zwischenablage enthält keine Adresse.</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Speed: %1; Downloading: %2; Waiting: %3; Paused: %4</source>
        <translation>Geschwindigkeit: %1; Download: %2; Wartend: %3; Angehalten: %4</translation>
    </message>
    <message>
        <source>Speed: %1; Downloading: %2; Converting: %3; Waiting: %4; Paused: %5</source>
        <translation>Geschwindigkeit: %1; Download: %2; Umwandlung: %3; Wartend: %4; Angehalten: %5</translation>
    </message>
</context>
<context>
    <name>MiniWebBrowser</name>
    <message>
        <location filename="../src/browser/miniwebbrowser.cpp" line="+224"/>
        <location line="+8"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+8"/>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+8"/>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+8"/>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+8"/>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+8"/>
        <source>Homepage</source>
        <translation>Startseite</translation>
    </message>
</context>
<context>
    <name>PlayerOpener</name>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>No program to play &quot;%1&quot; is available. Please install a video player.</source>
        <translation>Es ist kein Programm zum Abspielen von „%1“ vorhanden. Bitte installieren Sie einen Videoplayer.</translation>
    </message>
</context>
<context>
    <name>SearchBar</name>
    <message>
        <location filename="../src/feed/searchbar.cpp" line="+78"/>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Download All</source>
        <translation>Alle herunterladen</translation>
    </message>
</context>
<context>
    <name>WebPage</name>
    <message>
        <location filename="../src/browser/webpage.cpp" line="+13"/>
        <source>Error loading page: %1</source>
        <translation>Fehler beim Laden der Seite: %1</translation>
    </message>
</context>
<context>
    <name>WebView</name>
    <message>
        <location filename="../src/browser/webview.cpp" line="+105"/>
        <source>Open Link</source>
        <translation>Link öffnen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Download Video</source>
        <translation>Video herunterladen</translation>
    </message>
</context>
<context>
    <name>WfApplication</name>
    <message>
        <location filename="../outside/wfcore0/src/wfapplication.cpp" line="+119"/>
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
    <message>
        <source>%1: unknown option &quot;%2&quot;</source>
        <translation>%1: unbekannte Option „%2“</translation>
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
<context>
    <name>XConvertTask</name>
    <message>
        <location filename="../src/conversion/xconverttask.cpp"/>
        <source>The source file cannot be found.</source>
        <translation>Die Quelldatei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The source is not a file that can be converted.</source>
        <translation>Die Quelle ist keine Datei, die umgewandelt werden kann.</translation>
    </message>
    <message>
        <source>The output folder cannot be created.</source>
        <translation>Der Ausgabeordner kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The output folder cannot be written.</source>
        <translation>In den Ausgabeordner kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The source has no sound, and the preset makes a sound file.</source>
        <translation>Die Quelle hat keinen Ton, die Vorgabe erzeugt aber eine Tondatei.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>The source has no sound, and the preset needs it.</source>
        <translation>Die Quelle hat keinen Ton, den die Vorgabe aber braucht.</translation>
    </message>
    <message>
        <source>The source uses a codec that cannot be converted.</source>
        <translation>Die Quelle verwendet einen Codec, der nicht umgewandelt werden kann.</translation>
    </message>
    <message>
        <source>The source file is damaged or is not a video.</source>
        <translation>Die Quelldatei ist beschädigt oder kein Video.</translation>
    </message>
    <message>
        <source>The converter reported: %1</source>
        <translation>Der Konverter meldet: %1</translation>
    </message>
    <message>
        <source>The converter could not be run.</source>
        <translation>Der Konverter konnte nicht ausgeführt werden.</translation>
    </message>
    <message>
        <source>The source file is damaged or incomplete.</source>
        <translation>Die Quelldatei ist beschädigt oder unvollständig.</translation>
    </message>
    <message>
        <source>The source file is damaged or incomplete: the conversion ended at %1 of %2.</source>
        <translation>Die Quelldatei ist beschädigt oder unvollständig: Die Umwandlung endete bei %1 von %2.</translation>
    </message>
</context>
<context>
    <name>XCreateTaskDialog</name>
    <message>
        <location filename="../src/views/xcreatetaskdialog.ui" line="+20"/>
        <source>New Download</source>
        <translation>Neuer Download</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Load Source File:</source>
        <translation>Quelle laden:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Save As:</source>
        <translation>Speichern unter:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Free Disk Space:</source>
        <translation>Freier Speicherplatz:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Start:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Manually</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Note: User account will be logged off from the website during downloading. If you want to create multiple download tasks, it is recommended to set each task to start manually and start all tasks once all of them have been created.</source>
        <translation>Hinweis: Während des Downloads wird das Benutzerkonto von der Website abgemeldet. Wenn Sie mehrere Download-Aufgaben anlegen möchten, lassen Sie am besten jede Aufgabe manuell starten und starten Sie alle Aufgaben, sobald alle angelegt sind.</translation>
    </message>
    <message>
        <location filename="../src/views/xcreatetaskdialog.cpp" line="+14"/>
        <source>Available Disk Space: %1</source>
        <translation>Verfügbarer Speicherplatz: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Please choose the destination:</source>
        <translation>Bitte wählen Sie das Ziel:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Invalid folder. Please select another.</source>
        <translation>Ungültiger Ordner. Bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Invalid download link. Cannot create downloading task.</source>
        <translation>Ungültiger Download-Link. Die Download-Aufgabe kann nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>XDownConvertWidget</name>
    <message>
        <location filename="../src/views/xdownconvertwidget.cpp" line="+627"/>
        <source>Newly added %1 converting task(s).</source>
        <translation>%1 Umwandlungsaufgabe(n) neu hinzugefügt.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Newly added %1 downloading task(s).</source>
        <translation>%1 Download-Aufgabe(n) neu hinzugefügt.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>This downloading task already exists. Do you want to download it again?</source>
        <translation>Diese Download-Aufgabe gibt es bereits. Möchten Sie das Video noch einmal herunterladen?</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>The task has been completed. Do you want to restart it?</source>
        <translation>Die Aufgabe ist abgeschlossen. Möchten Sie sie neu starten?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Some tasks have been completed. Do you want to start again?</source>
        <translation>Einige Aufgaben sind abgeschlossen. Möchten Sie sie erneut starten?</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Are you sure you want to stop the selected task(s)?</source>
        <translation>Möchten Sie die ausgewählte(n) Aufgabe(n) wirklich stoppen?</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Are you sure you want to stop all tasks?</source>
        <translation>Möchten Sie wirklich alle Aufgaben stoppen?</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Are you sure you want to delete the selected task(s)?</source>
        <translation>Möchten Sie die ausgewählte(n) Aufgabe(n) wirklich entfernen?</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Are you sure you want to clear all the completed tasks?</source>
        <translation>Möchten Sie wirklich alle fertigen Aufgaben entfernen?</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>The website login information must be set in order to process the downloading tasks.</source>
        <translation>Für die Download-Aufgaben müssen die Anmeldedaten der Website eingerichtet sein.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Login failed. Please reset the login information.</source>
        <translation>Die Anmeldung ist fehlgeschlagen. Bitte geben Sie die Anmeldedaten neu ein.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Do you want to set it now?</source>
        <translation>Möchten Sie sie jetzt einrichten?</translation>
    </message>
    <message>
        <source>No program to play &quot;%1&quot; is available. Please install a video player.</source>
        <translation>Es ist kein Programm zum Abspielen von „%1“ vorhanden. Bitte installieren Sie einen Videoplayer.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation>Der Ordner „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>No program to show the folder &quot;%1&quot; is available.</source>
        <translation>Es ist kein Programm zum Anzeigen des Ordners „%1“ vorhanden.</translation>
    </message>
    <message>
        <source>%1 running, %2 in all</source>
        <translation>%1 laufen, %2 insgesamt</translation>
    </message>
</context>
<context>
    <name>XDropZone</name>
    <message>
        <location filename="../src/shell/xdropzone.cpp" line="+98"/>
        <source>Drop Zone</source>
        <translation>Ablagefeld</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>item(s)</source>
        <translation>Aufgabe(n)</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+5"/>
        <source>Speed:</source>
        <translation>Geschwindigkeit:</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+6"/>
        <source>Paused:</source>
        <translation>Angehalten:</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Converting:</source>
        <translation>Umwandlung:</translation>
    </message>
</context>
<context>
    <name>XFeedDialog</name>
    <message>
        <location filename="../src/feed/xfeeddialog.cpp" line="+68"/>
        <location line="+309"/>
        <location line="+13"/>
        <source>YouTube Video Browser</source>
        <translation>YouTube-Videobrowser</translation>
    </message>
    <message>
        <location line="-230"/>
        <location line="+211"/>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <location line="-210"/>
        <location line="+211"/>
        <source>Play Video</source>
        <translation>Video abspielen</translation>
    </message>
    <message>
        <location line="-210"/>
        <location line="+211"/>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <location line="-210"/>
        <location line="+211"/>
        <source>Download Video</source>
        <translation>Video herunterladen</translation>
    </message>
    <message>
        <location line="-210"/>
        <location line="+211"/>
        <source>Download All</source>
        <translation>Alle herunterladen</translation>
    </message>
    <message>
        <location line="-210"/>
        <location line="+211"/>
        <source>Download All Videos</source>
        <translation>Alle Videos herunterladen</translation>
    </message>
</context>
<context>
    <name>XMediaInfo</name>
    <message>
        <location filename="../src/conversion/xmediainfo.cpp" line="+145"/>
        <source>Basic Info</source>
        <translation>Allgemeine Angaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Detailed Info</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Path:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>File Size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>URL:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Frame Rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Encoder:</source>
        <translation>Kodierer:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Bit Rate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+2"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open URL</source>
        <translation>Adresse öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+17"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Failed to obtain file information.</source>
        <translation>Die Angaben zur Datei konnten nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>XOutSettingWidget</name>
    <message>
        <location filename="../src/settings/xoutsettingwidget.cpp" line="+98"/>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save As:</source>
        <translation>Speichern in:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>Invalid folder. Please select another.</source>
        <translation>Ungültiger Ordner. Bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Please choose the destination:</source>
        <translation>Bitte wählen Sie das Ziel:</translation>
    </message>
</context>
<context>
    <name>XPreferenceDialog</name>
    <message>
        <location filename="../src/settings/xpreferencedialog.cpp" line="+385"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+7"/>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Task</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Others</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Auto launch after startup.</source>
        <translation>Nach der Anmeldung am System automatisch starten.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto hide main window after launch.</source>
        <translation>Hauptfenster nach dem Start automatisch ausblenden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto start previous unfinished task(s) after launch.</source>
        <translation>Unfertige Aufgaben nach dem Start automatisch fortsetzen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show Drop Zone.</source>
        <translation>Ablagefeld anzeigen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show prompt info when creating task.</source>
        <translation>Hinweis anzeigen, wenn Aufgaben angelegt werden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Temporary Files</source>
        <translation>Temporäre Dateien</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Temporary Files Folder:</source>
        <translation>Ordner für temporäre Dateien:</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+11"/>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Browse Temporary Files Folder</source>
        <translation>Ordner für temporäre Dateien wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+10"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>Open Temporary Files Folder</source>
        <translation>Ordner für temporäre Dateien öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Automatically Delete Temporary Files after Completion.</source>
        <translation>Temporäre Dateien nach Abschluss automatisch löschen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Update Settings</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check for Updates Automatically:</source>
        <translation>Automatisch nach Aktualisierungen suchen:</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+24"/>
        <location line="+13"/>
        <location line="+8"/>
        <source>Restore Defaults</source>
        <translation>Standard wiederherstellen</translation>
    </message>
    <message>
        <location line="-43"/>
        <source>Default Settings</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save As:</source>
        <translation>Speichern in:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start Type:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Manually</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Note: User account will be logged off from the website during downloading. If you want to create multiple download tasks, it is recommended to set each task to start manually and start all tasks once all of them have been created.</source>
        <translation>Hinweis: Das Benutzerkonto wird während des Herunterladens von der Website abgemeldet. Wenn Sie mehrere Download-Aufgaben anlegen möchten, stellen Sie am besten den manuellen Start ein und starten Sie alle Aufgaben, sobald sie angelegt sind.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Max Global Downloading Speed:</source>
        <translation>Höchste Gesamtgeschwindigkeit:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>KB/s</source>
        <translation>KB/s</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Max Simultaneous Downloads:</source>
        <translation>Gleichzeitige Downloads höchstens:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Disk Buffer Size:</source>
        <translation>Festplattenpuffer:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Convert</source>
        <translation>Umwandeln</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Priority of Conversion Tasks:</source>
        <translation>Priorität der Umwandlungen:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Max Simultaneous Conversions:</source>
        <translation>Gleichzeitige Umwandlungen höchstens:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Proxy Server Configuration</source>
        <translation>Proxy-Server</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Configure proxy server for downloading videos:</source>
        <translation>Proxy-Server zum Herunterladen von Videos einrichten:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Connect Directly (Don&apos;t use proxy server)</source>
        <translation>Direkt verbinden (keinen Proxy-Server verwenden)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use the following proxy server:</source>
        <translation>Folgenden Proxy-Server verwenden:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Type:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>SOCKS 5</source>
        <translation>SOCKS 5</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Address:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+6"/>
        <source>User Name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <location line="-5"/>
        <location line="+6"/>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Please enter the website login information:</source>
        <translation>Bitte geben Sie die Anmeldedaten der Website ein:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>URL:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+37"/>
        <source>Every Day</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <location line="-37"/>
        <location line="+38"/>
        <source>Every Week</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <location line="-38"/>
        <location line="+39"/>
        <source>Every Month</source>
        <translation>Monatlich</translation>
    </message>
    <message>
        <location line="-36"/>
        <location line="+39"/>
        <source>Idle</source>
        <translation>Leerlauf</translation>
    </message>
    <message>
        <location line="-39"/>
        <location line="+40"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location line="-40"/>
        <location line="+41"/>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <location line="-41"/>
        <location line="+42"/>
        <source>Real Time</source>
        <translation>Echtzeit</translation>
    </message>
    <message>
        <location line="-38"/>
        <location line="+165"/>
        <source>While downloading or converting</source>
        <translation>Während des Herunterladens oder Umwandelns</translation>
    </message>
    <message>
        <location line="+113"/>
        <location line="+163"/>
        <source>Invalid folder.</source>
        <translation>Ungültiger Ordner.</translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Please choose the destination:</source>
        <translation>Bitte wählen Sie das Ziel:</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Invalid folder. Please select another.</source>
        <translation>Ungültiger Ordner. Bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>Use the system&apos;s proxy settings</source>
        <translation>Proxy-Einstellungen des Systems verwenden</translation>
    </message>
    <message>
        <source>Video Web Site</source>
        <translation>Video-Website</translation>
    </message>
    <message>
        <source>Video web sites</source>
        <translation>Video-Websites</translation>
    </message>
    <message>
        <source>Find videos on any site</source>
        <translation>Videos auf jeder Website finden</translation>
    </message>
    <message>
        <source>Preferred quality:</source>
        <translation>Bevorzugte Qualität:</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>Höchste</translation>
    </message>
    <message>
        <source>Up to 2160 lines</source>
        <translation>Bis 2160 Zeilen</translation>
    </message>
    <message>
        <source>Up to 1080 lines</source>
        <translation>Bis 1080 Zeilen</translation>
    </message>
    <message>
        <source>Up to 720 lines</source>
        <translation>Bis 720 Zeilen</translation>
    </message>
    <message>
        <source>Up to 480 lines</source>
        <translation>Bis 480 Zeilen</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>Niedrigste</translation>
    </message>
</context>
<context>
    <name>XProfileModel</name>
    <message>
        <location filename="../src/conversion/xprofilemodel.cpp" line="+59"/>
        <source>Same Format as Source (Do not convert)</source>
        <translation>Gleiches Format wie die Quelle (nicht konvertieren)</translation>
    </message>
</context>
<context>
    <name>XRenameDialog</name>
    <message>
        <location filename="../src/views/xrenamedialog.ui" line="+14"/>
        <location filename="../src/views/xrenamedialog.cpp" line="+35"/>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <location line="+30"/>
        <location filename="../src/views/xrenamedialog.cpp" line="+1"/>
        <source>New Name:</source>
        <translation>Neuer Name:</translation>
    </message>
</context>
<context>
    <name>XStatusEditor</name>
    <message>
        <location filename="../src/views/xstatuseditor.ui" line="+41"/>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>XTaskList</name>
    <message>
        <location filename="../src/views/xdownconvertwidget.cpp" line="-851"/>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Downloading</source>
        <translation>Wird heruntergeladen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Downloaded</source>
        <translation>Heruntergeladen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Converting</source>
        <translation>Wird umgewandelt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finished</source>
        <translation>Umgewandelt</translation>
    </message>
</context>
<context>
    <name>XTask</name>
    <message>
        <location filename="../src/tasks/xtask.cpp"/>
        <source>The server does not have the video (HTTP %1: not found).</source>
        <translation>Der Server hat das Video nicht (HTTP %1: nicht gefunden).</translation>
    </message>
    <message>
        <source>The server refused the video (HTTP %1: forbidden).</source>
        <translation>Der Server verweigert das Video (HTTP %1: verboten).</translation>
    </message>
    <message>
        <source>The server failed (HTTP %1: server error).</source>
        <translation>Der Server ist gescheitert (HTTP %1: Serverfehler).</translation>
    </message>
    <message>
        <source>The server refused the request (HTTP %1).</source>
        <translation>Der Server hat die Anfrage abgelehnt (HTTP %1).</translation>
    </message>
    <message>
        <source>The server redirected too many times.</source>
        <translation>Der Server hat zu oft umgeleitet.</translation>
    </message>
    <message>
        <source>The server redirected to an address that is not a web address.</source>
        <translation>Der Server hat auf eine Adresse umgeleitet, die keine Webadresse ist.</translation>
    </message>
    <message>
        <source>No data arrived for too long.</source>
        <translation>Zu lange kamen keine Daten an.</translation>
    </message>
    <message>
        <source>The transfer broke off too often; the partial file is kept.</source>
        <translation>Die Übertragung ist zu oft abgebrochen; die Teildatei bleibt erhalten.</translation>
    </message>
    <message>
        <source>The server&apos;s partial answers do not fit the file; the partial file is kept.</source>
        <translation>Die Teilantworten des Servers passen nicht zur Datei; die Teildatei bleibt erhalten.</translation>
    </message>
    <message>
        <source>The connection to the server failed.</source>
        <translation>Die Verbindung zum Server ist gescheitert.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>The folder cannot be written: %1</source>
        <translation>In den Ordner kann nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>XTaskModel</name>
    <message>
        <location filename="../src/tasks/xtask.cpp" line="+182"/>
        <source>Waiting...</source>
        <translation>Wartet...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Capturing URL...</source>
        <translation>URL wird ermittelt...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Downloading...</source>
        <translation>Wird heruntergeladen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Converting...</source>
        <translation>Wird konvertiert...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Conversion failed!</source>
        <translation>Konvertierung fehlgeschlagen!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Reading/writing to file failed!</source>
        <translation>Lesen/Schreiben der Datei fehlgeschlagen!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Login failed!</source>
        <translation>Anmeldung fehlgeschlagen!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Network error!</source>
        <translation>Netzwerkfehler!</translation>
    </message>
    <message>
        <location filename="../src/tasks/xtaskmodel.cpp" line="+241"/>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>File Size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Saving Path</source>
        <translation>Speicherort</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Thumbnail File</source>
        <translation>Vorschaubild-Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Thumbnail View</source>
        <translation>Vorschauansicht</translation>
    </message>
    <message>
        <source>Protected by DRM!</source>
        <translation>Durch DRM geschützt!</translation>
    </message>
    <message>
        <source>Unsupported stream!</source>
        <translation>Nicht unterstützter Stream!</translation>
    </message>
    <message>
        <source>Joining the stream failed!</source>
        <translation>Zusammenfügen des Streams fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Recording...</source>
        <translation>Wird aufgenommen...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>%1x real time</source>
        <translation>%1x Echtzeit</translation>
    </message>
    <message>
        <source>Downloaded: %1</source>
        <translation>Heruntergeladen: %1</translation>
    </message>
</context>
<context>
    <name>XThumbnailEditor</name>
    <message>
        <location filename="../src/views/xthumbnaileditor.ui" line="+114"/>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location line="+104"/>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Path:</source>
        <translation>Pfad:</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>File Size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Finished</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <location filename="../src/views/xthumbnaileditor.cpp" line="+227"/>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
</context>
<context>
    <name>XWebPage</name>
    <message>
        <location filename="../src/browser/xwebpage.cpp" line="+13"/>
        <source>Error loading page: %1</source>
        <translation>Fehler beim Laden der Seite: %1</translation>
    </message>
</context>
<context>
    <name>XWebWrapFrame</name>
    <message>
        <location filename="../src/browser/xwebwrapframe.cpp" line="+36"/>
        <source>Frame</source>
        <translation>Rahmen</translation>
    </message>
</context>
<context>
    <name>web_Page</name>
    <message>
        <location filename="../src/feed/xjstasksmanager.cpp" line="+137"/>
        <source>Failed to convert</source>
        <translation>Konvertierung fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed to download</source>
        <translation>Download fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>web_feed_contentPage</name>
    <message>
        <location line="-121"/>
        <source>Views</source>
        <translation>Aufrufe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loading....</source>
        <translation>Wird geladen ....</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed to get video data</source>
        <translation>Videodaten konnten nicht geladen werden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No eligible videos found for</source>
        <translation>Keine passenden Videos gefunden für</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No eligible videos found</source>
        <translation>Keine passenden Videos gefunden</translation>
    </message>
</context>
<context>
    <name>web_feed_headPage</name>
    <message>
        <location filename="../src/feed/xfeeddialog.cpp" line="-206"/>
        <location line="+3"/>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Download All</source>
        <translation>Alle herunterladen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Download All Videos</source>
        <translation>Alle Videos herunterladen</translation>
    </message>
</context>
<context>
    <name>web_feed_tabPage</name>
    <message>
        <location line="-134"/>
        <source>Recent Videos</source>
        <translation>Neueste Videos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Most Viewed</source>
        <translation>Meistgesehen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Top Rated</source>
        <translation>Am besten bewertet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rising Videos</source>
        <translation>Aufsteigende Videos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Watch on Mobile</source>
        <translation>Für Mobilgeräte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Most Discussed</source>
        <translation>Meistdiskutiert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Top Favorited</source>
        <translation>Häufigste Favoriten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Spotlight Videos</source>
        <translation>Im Rampenlicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Most Responded</source>
        <translation>Meiste Antworten</translation>
    </message>
</context>
<context>
    <name>StreamError</name>
    <message>
        <source>The stream&apos;s manifest cannot be read: %1</source>
        <translation>Die Beschreibung des Streams ist nicht lesbar: %1</translation>
    </message>
    <message>
        <source>The stream is protected by DRM (%1); it cannot be downloaded.</source>
        <translation>Der Stream ist durch DRM geschützt (%1) und kann nicht heruntergeladen werden.</translation>
    </message>
    <message>
        <source>This kind of stream is not supported: %1</source>
        <translation>Diese Art von Stream wird nicht unterstützt: %1</translation>
    </message>
    <message>
        <source>The stream&apos;s manifest offers nothing to download.</source>
        <translation>Die Beschreibung des Streams bietet nichts zum Herunterladen an.</translation>
    </message>
    <message>
        <source>A part of the stream could not be downloaded: %1</source>
        <translation>Ein Teil des Streams konnte nicht heruntergeladen werden: %1</translation>
    </message>
    <message>
        <source>The stream&apos;s server redirects too often or to an address that is not http or https: %1</source>
        <translation>Der Server des Streams leitet zu oft oder zu einer Adresse um, die nicht http oder https ist: %1</translation>
    </message>
    <message>
        <source>A file of the stream could not be written: %1</source>
        <translation>Eine Datei des Streams konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The stream&apos;s parts could not be joined into one file: %1</source>
        <translation>Die Teile des Streams konnten nicht zu einer Datei zusammengefügt werden: %1</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Finished: %1</source>
        <translation>Fertig: %1</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
</context>
</TS>
