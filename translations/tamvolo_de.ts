<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>tamvolo::ChangeDirectory</name>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Dateizugriff verweigert</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>E/A-Fehler %1</translation>
    </message>
</context>
<context>
    <name>tamvolo::TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>© 2003-2026 the Tamvolo authors</source>
        <translation>© 2003-2026 die Autoren von Tamvolo</translation>
    </message>
    <message>
        <source>failed to create e-mail</source>
        <translation>E-Mail konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>failed to launch web browser</source>
        <translation>Webbrowser konnte nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>tamvolo::TBatchProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%L1 of %L2 files done
%3</source>
        <translation>%L1 von %L2 Dateien erledigt
%3</translation>
    </message>
</context>
<context>
    <name>tamvolo::TDialogs</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Alle</translation>
    </message>
</context>
<context>
    <name>tamvolo::TFileListBox</name>
    <message>
        <source>Cannot rename: %1 already exists</source>
        <translation>Umbenennen nicht möglich: %1 existiert bereits</translation>
    </message>
    <message>
        <source>Cannot rename: %1 is renamed to that name first</source>
        <translation>Umbenennen nicht möglich: %1 erhält diesen Namen zuvor</translation>
    </message>
    <message>
        <source>Cannot rename: the new name is not a valid file name</source>
        <translation>Umbenennen nicht möglich: der neue Name ist kein gültiger Dateiname</translation>
    </message>
    <message>
        <source>Cannot rename: the folder of the new name does not exist</source>
        <translation>Umbenennen nicht möglich: der Ordner des neuen Namens existiert nicht</translation>
    </message>
    <message>
        <source>Cannot rename: the folder does not allow it</source>
        <translation>Umbenennen nicht möglich: der Ordner lässt es nicht zu</translation>
    </message>
    <message>
        <source>Invalid file name - %1</source>
        <translation>Ungültiger Dateiname - %1</translation>
    </message>
</context>
<context>
    <name>tamvolo::TFilterComboBox</name>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Alle Dateien (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>tamvolo::TFontDialog</name>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olivgrün</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Petrol</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Aquamarin</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Regular</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Bold Italic</source>
        <translation>Fett kursiv</translation>
    </message>
    <message>
        <source>Window Text</source>
        <translation>Fenstertext</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>&amp;Unterstrichen</translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation>&amp;Durchgestrichen</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert...</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>Ü&amp;bernehmen</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>S&amp;chrift:</translation>
    </message>
    <message>
        <source>Font st&amp;yle:</source>
        <translation>Schrifts&amp;til:</translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation>&amp;Größe:</translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Farbe:</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Beispiel</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
</context>
<context>
    <name>tamvolo::TMainWindow</name>
    <message>
        <source>All files (*.*)|*.*|Text files(*.txt)|*.txt|Documents (*.doc)|*.doc|Program files (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Images (*.bmp;*.ico;*.gif,*.jpg)|*.bmp;*.ico;*.gif;*.jpg</source>
        <translation>Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt|Dokumente (*.doc)|*.doc|Programmdateien (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Bilder (*.bmp;*.ico;*.gif;*.jpg)|*.bmp;*.ico;*.gif;*.jpg</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>Da&amp;tei</translation>
    </message>
    <message>
        <source>&amp;Undo Last Rename</source>
        <translation>Letzte Umbenennung &amp;rückgängig</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;ToolBar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>&amp;Hints</source>
        <translation>&amp;Hinweise</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>&amp;Schrift...</translation>
    </message>
    <message>
        <source>&amp;Ignore Case</source>
        <translation>Groß/kle&amp;in egal</translation>
    </message>
    <message>
        <source>&amp;Preview New Names</source>
        <translation>&amp;Vorschau der neuen Namen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alle auswählen</translation>
    </message>
    <message>
        <source>&amp;Unselect All</source>
        <translation>Auswahl a&amp;ufheben</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Hinweise</translation>
    </message>
    <message>
        <source>&amp;Find Prefix</source>
        <translation>&amp;Suchpräfix</translation>
    </message>
    <message>
        <source>&amp;Replace Prefix</source>
        <translation>E&amp;rsatzpräfix</translation>
    </message>
    <message>
        <source>To &amp;Lower</source>
        <translation>K&amp;lein</translation>
    </message>
    <message>
        <source>To &amp;Upper</source>
        <translation>&amp;Groß</translation>
    </message>
    <message>
        <source>&amp;As is</source>
        <translation>&amp;Belassen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>Umbe&amp;nennen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>File &amp;Path</source>
        <translation>Ordner&amp;pfad</translation>
    </message>
    <message>
        <source>&amp;Drive</source>
        <translation>&amp;Datenträger</translation>
    </message>
    <message>
        <source>F&amp;iles</source>
        <translation>Dat&amp;eien</translation>
    </message>
    <message>
        <source>Renaming</source>
        <translation>Umbenennen</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files will be renamed</source>
        <translation>
            <numerusform>%1 von %n Datei werden umbenannt</numerusform>
            <numerusform>%1 von %n Dateien werden umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n will fail</source>
        <translation>
            <numerusform>, %n scheitert</numerusform>
            <numerusform>, %n scheitern</numerusform>
        </translation>
    </message>
    <message>
        <source>There is nothing left to undo in %1</source>
        <translation>In %1 ist nichts mehr rückgängig zu machen</translation>
    </message>
    <message>
        <source>Undoing</source>
        <translation>Rückgängig machen</translation>
    </message>
    <message numerus="yes">
        <source>These %n files were left as they are:</source>
        <translation>
            <numerusform>Diese Datei blieb, wie sie ist:</numerusform>
            <numerusform>Diese %n Dateien blieben, wie sie sind:</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (to be %2): %3</source>
        <translation>%1 (sollte %2 werden): %3</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamvolo::TRegFile</name>
    <message>
        <source>text without its closing quote</source>
        <translation>Text ohne schließendes Anführungszeichen</translation>
    </message>
    <message>
        <source>empty byte in hexadecimal data</source>
        <translation>leeres Byte in hexadezimalen Daten</translation>
    </message>
    <message>
        <source>unexpected text after the closing quote</source>
        <translation>unerwarteter Text nach dem schließenden Anführungszeichen</translation>
    </message>
    <message>
        <source>dword data must be one to eight hexadecimal digits</source>
        <translation>dword-Daten müssen ein bis acht Hexadezimalziffern sein</translation>
    </message>
    <message>
        <source>a value before the first key</source>
        <translation>ein Wert vor dem ersten Schlüssel</translation>
    </message>
    <message>
        <source>neither a key, a value nor a comment</source>
        <translation>weder Schlüssel noch Wert noch Kommentar</translation>
    </message>
    <message>
        <source>the data continues past the end of the file</source>
        <translation>die Daten gehen über das Dateiende hinaus</translation>
    </message>
</context>
<context>
    <name>tamvolo::TRegistryIniFile</name>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Daten für &apos;%1&apos; konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Failed to create key %1</source>
        <translation>Schlüssel %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Daten für &apos;%1&apos; konnten nicht geschrieben werden</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged (line %2: %3)</source>
        <translation>Die Einstellungsdatei %1 ist beschädigt (Zeile %2: %3)</translation>
    </message>
</context>
<context>
    <name>tamvolo::TRenameBatch</name>
    <message>
        <source>There are no files to rename</source>
        <translation>Es gibt keine Dateien zum Umbenennen</translation>
    </message>
    <message>
        <source>No matching files found</source>
        <translation>Keine passenden Dateien gefunden</translation>
    </message>
    <message>
        <source>The batch cannot be written to the undo journal (%1).<byte value="xd"/>Rename without a way to undo it?</source>
        <translation>Die Umbenennung kann nicht ins Rückgängig-Journal geschrieben werden (%1).<byte value="xd"/>Ohne Möglichkeit zum Rückgängigmachen umbenennen?</translation>
    </message>
    <message>
        <source>Cannot rename <byte value="xd"/>%1<byte value="xd"/>to %2<byte value="xd"/></source>
        <translation>Umbenennen nicht möglich:<byte value="xd"/>%1<byte value="xd"/>in %2<byte value="xd"/></translation>
    </message>
    <message>
        <source>A file is left as %1<byte value="xd"/></source>
        <translation>Eine Datei heißt jetzt %1<byte value="xd"/></translation>
    </message>
    <message>
        <source>Proceed?</source>
        <translation>Fortfahren?</translation>
    </message>
</context>
<context>
    <name>tamvolo::TUndo</name>
    <message>
        <source>no longer found under its new name</source>
        <translation>unter dem neuen Namen nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>its new name now names another file</source>
        <translation>der neue Name gehört jetzt einer anderen Datei</translation>
    </message>
    <message>
        <source>its old name is taken by another file</source>
        <translation>der alte Name ist von einer anderen Datei belegt</translation>
    </message>
    <message>
        <source>The folder %1 is no longer the one that was renamed in</source>
        <translation>Der Ordner %1 ist nicht mehr der, in dem umbenannt wurde</translation>
    </message>
    <message numerus="yes">
        <source>Undo the renaming of %Ln file(s) in %1?</source>
        <translation>
            <numerusform>Umbenennung von %Ln Datei in %1 rückgängig machen?</numerusform>
            <numerusform>Umbenennung von %Ln Dateien in %1 rückgängig machen?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamvolo::cli</name>
    <message>
        <source>Rename the files whose names begin with P (default: empty, every listed file).</source>
        <translation>Die Dateien umbenennen, deren Namen mit P beginnen (Vorgabe: leer, jede gelistete Datei).</translation>
    </message>
    <message>
        <source>Put Q in place of the find prefix (default: empty).</source>
        <translation>Q an die Stelle des Suchpräfixes setzen (Vorgabe: leer).</translation>
    </message>
    <message>
        <source>Turn the whole new name to lower or upper case, or leave it as it is (default: asis).</source>
        <translation>Den ganzen neuen Namen in Klein- oder Großbuchstaben setzen oder lassen, wie er ist (Vorgabe: asis).</translation>
    </message>
    <message>
        <source>The find prefix matches regardless of ASCII letter case.</source>
        <translation>Das Suchpräfix passt unabhängig von der ASCII-Groß-/Kleinschreibung.</translation>
    </message>
    <message>
        <source>List only names matching MASK: wildcard patterns separated by &apos;;&apos; (default: *.*, every name).</source>
        <translation>Nur Namen listen, die zu MASK passen: Platzhaltermuster, getrennt durch &apos;;&apos; (Vorgabe: *.*, jeder Name).</translation>
    </message>
    <message>
        <source>Go on past a failed rename (default: stop at the first).</source>
        <translation>Nach einer fehlgeschlagenen Umbenennung weitermachen (Vorgabe: bei der ersten anhalten).</translation>
    </message>
    <message>
        <source>Change nothing; show what each matching file would become.</source>
        <translation>Nichts ändern; zeigen, was aus jeder passenden Datei würde.</translation>
    </message>
    <message>
        <source>Write each renamed pair as old NUL new NUL, for scripts.</source>
        <translation>Jedes umbenannte Paar als alt NUL neu NUL ausgeben, für Skripte.</translation>
    </message>
    <message>
        <source>Take back the folder&apos;s last batch, asking first; files that cannot go back are left as they are and listed.</source>
        <translation>Die letzte Umbenennung im Ordner nach Rückfrage zurücknehmen; Dateien, die nicht zurück können, bleiben, wie sie sind, und werden aufgeführt.</translation>
    </message>
    <message>
        <source>Undo without asking; needed when standard input is not a terminal.</source>
        <translation>Ohne Rückfrage rückgängig machen; nötig, wenn die Standardeingabe kein Terminal ist.</translation>
    </message>
    <message>
        <source>conflicting values for --%1: &apos;%2&apos; and &apos;%3&apos;</source>
        <translation>widersprüchliche Werte für --%1: &apos;%2&apos; und &apos;%3&apos;</translation>
    </message>
    <message>
        <source>invalid value for --case: &apos;%1&apos; (use lower, upper or asis)</source>
        <translation>ungültiger Wert für --case: &apos;%1&apos; (lower, upper oder asis)</translation>
    </message>
    <message>
        <source>--undo takes only a folder and --yes</source>
        <translation>--undo nimmt nur einen Ordner und --yes</translation>
    </message>
    <message>
        <source>--yes goes with --undo</source>
        <translation>--yes gehört zu --undo</translation>
    </message>
    <message>
        <source>nothing to do: give --find, --replace, --case or --undo</source>
        <translation>nichts zu tun: --find, --replace, --case oder --undo angeben</translation>
    </message>
    <message>
        <source>the mask is empty</source>
        <translation>die Maske ist leer</translation>
    </message>
    <message>
        <source>one folder only, got %1</source>
        <translation>nur ein Ordner, nicht %1</translation>
    </message>
    <message>
        <source>the folder name is empty</source>
        <translation>der Ordnername ist leer</translation>
    </message>
    <message>
        <source>Rename the files of a folder by replacing the beginning of their names.
With a folder alone, or nothing, the window opens there.</source>
        <translation>Die Dateien eines Ordners umbenennen, indem der Anfang ihrer Namen ersetzt wird.
Mit einem Ordner allein oder ohne Angaben öffnet sich dort das Fenster.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>The folder (default: the current directory).</source>
        <translation>Der Ordner (Vorgabe: das aktuelle Verzeichnis).</translation>
    </message>
    <message>
        <source>Usage: tamvolo [--find P] [--replace Q] [--case lower|upper|asis] [--ignore-case]
               [--mask MASK] [--keep-going] [--dry-run] [--null] [DIR]
       tamvolo --undo [--yes] [DIR]   (--yes when standard input is not a terminal)
       tamvolo [DIR]   (the window)
Try &apos;tamvolo --help&apos; for more information.</source>
        <translation>Aufruf: tamvolo [--find P] [--replace Q] [--case lower|upper|asis] [--ignore-case]
                [--mask MASK] [--keep-going] [--dry-run] [--null] [DIR]
        tamvolo --undo [--yes] [DIR]   (--yes, wenn die Standardeingabe kein Terminal ist)
        tamvolo [DIR]   (das Fenster)
&apos;tamvolo --help&apos; zeigt mehr.</translation>
    </message>
    <message>
        <source>no matching files found</source>
        <translation>keine passenden Dateien gefunden</translation>
    </message>
    <message numerus="yes">
        <source>dry run, nothing changed: %n files would be renamed</source>
        <translation>
            <numerusform>Probelauf, nichts geändert: %n Datei würde umbenannt</numerusform>
            <numerusform>Probelauf, nichts geändert: %n Dateien würden umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files renamed</source>
        <translation>
            <numerusform>%n Datei umbenannt</numerusform>
            <numerusform>%n Dateien umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n unchanged</source>
        <translation>
            <numerusform>, %n unverändert</numerusform>
            <numerusform>, %n unverändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n gone before their turn</source>
        <translation>
            <numerusform>, %n vor ihrer Reihe verschwunden</numerusform>
            <numerusform>, %n vor ihrer Reihe verschwunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n would fail</source>
        <translation>
            <numerusform>, %n würde fehlschlagen</numerusform>
            <numerusform>, %n würden fehlschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n fehlgeschlagen</numerusform>
            <numerusform>, %n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; would stop at the first failure, %n files not tried (--keep-going goes on)</source>
        <translation>
            <numerusform>; würde beim ersten Fehler anhalten, %n Datei nicht versucht (--keep-going macht weiter)</numerusform>
            <numerusform>; würde beim ersten Fehler anhalten, %n Dateien nicht versucht (--keep-going macht weiter)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; stopped at the first failure, %n files not tried (--keep-going goes on)</source>
        <translation>
            <numerusform>; beim ersten Fehler angehalten, %n Datei nicht versucht (--keep-going macht weiter)</numerusform>
            <numerusform>; beim ersten Fehler angehalten, %n Dateien nicht versucht (--keep-going macht weiter)</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot read folder %1: %2</source>
        <translation>Ordner %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>renamed %1 of %2</source>
        <translation>%1 von %2 umbenannt</translation>
    </message>
    <message>
        <source>cannot rename %1 to %2: %3</source>
        <translation>%1 kann nicht in %2 umbenannt werden: %3</translation>
    </message>
    <message>
        <source>cannot write the undo journal in %1 (%2); nothing renamed</source>
        <translation>das Rückgängig-Journal in %1 kann nicht geschrieben werden (%2); nichts umbenannt</translation>
    </message>
    <message>
        <source>the name is taken by %1, renamed before it</source>
        <translation>der Name ist von %1 belegt, das zuvor umbenannt wird</translation>
    </message>
    <message>
        <source>not a valid file name</source>
        <translation>kein gültiger Dateiname</translation>
    </message>
    <message>
        <source>the folder cannot be written, or lies on another device</source>
        <translation>der Ordner ist nicht beschreibbar oder liegt auf einem anderen Gerät</translation>
    </message>
    <message>
        <source>%1 would keep its name</source>
        <translation>%1 würde seinen Namen behalten</translation>
    </message>
    <message>
        <source>would fail to rename %1 to %2: %3</source>
        <translation>%1 könnte nicht in %2 umbenannt werden: %3</translation>
    </message>
    <message>
        <source>left %1 as it is (to be %2): %3</source>
        <translation>%1 bleibt, wie es ist (sollte %2 werden): %3</translation>
    </message>
    <message>
        <source>nothing to undo in %1</source>
        <translation>in %1 gibt es nichts rückgängig zu machen</translation>
    </message>
    <message>
        <source>nothing left to undo in %1</source>
        <translation>in %1 ist nichts mehr rückgängig zu machen</translation>
    </message>
    <message>
        <source> Not asked: standard input is not a terminal; give --yes to undo without asking</source>
        <translation> Nicht gefragt: die Standardeingabe ist kein Terminal; --yes macht ohne Rückfrage rückgängig</translation>
    </message>
    <message>
        <source>nothing undone</source>
        <translation>nichts rückgängig gemacht</translation>
    </message>
    <message>
        <source>undone %1 of %2</source>
        <translation>%1 von %2 rückgängig gemacht</translation>
    </message>
    <message numerus="yes">
        <source>%n files renamed back</source>
        <translation>
            <numerusform>%n Datei zurückbenannt</numerusform>
            <numerusform>%n Dateien zurückbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n files left as they are</source>
        <translation>
            <numerusform>, %n Datei blieb, wie sie ist</numerusform>
            <numerusform>, %n Dateien blieben, wie sie sind</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot undo: %1</source>
        <translation>Rückgängig machen nicht möglich: %1</translation>
    </message>
</context>
<context>
    <name>tamvolo::main</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
</context>
</TS>
