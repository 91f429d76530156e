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
    <name>tamvolo::FolderCapabilities</name>
    <message>
        <source>the file system of this folder (%1) offers no rename that is sure not to replace a file</source>
        <translation>das Dateisystem dieses Ordners (%1) bietet kein Umbenennen, das sicher keine Datei ersetzt</translation>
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
    <name>tamvolo::TBatchJournal</name>
    <message>
        <source>an undo is running in this folder</source>
        <translation>in diesem Ordner läuft ein Rückgängigmachen</translation>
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
    <message>
        <source>Preparing the batch</source>
        <translation>Umbenennung wird vorbereitet</translation>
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
    <message>
        <source>Cannot rename: the new name lies on another device</source>
        <translation>Umbenennen nicht möglich: der neue Name liegt auf einem anderen Gerät</translation>
    </message>
    <message>
        <source>Cannot rename: the file is marked immutable or append-only</source>
        <translation>Umbenennen nicht möglich: die Datei ist als unveränderlich oder nur anfügbar markiert</translation>
    </message>
    <message>
        <source>Cannot rename: the folder is sticky and the file belongs to another user</source>
        <translation>Umbenennen nicht möglich: der Ordner hat das Sticky-Bit und die Datei gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>Cannot rename: this file system offers no rename that cannot replace a file</source>
        <translation>Umbenennen nicht möglich: dieses Dateisystem bietet kein Umbenennen, das keine Datei ersetzen kann</translation>
    </message>
    <message>
        <source>exists</source>
        <translation>existiert</translation>
    </message>
    <message>
        <source>taken</source>
        <translation>belegt</translation>
    </message>
    <message>
        <source>invalid</source>
        <translation>ungültig</translation>
    </message>
    <message>
        <source>no folder</source>
        <translation>kein Ordner</translation>
    </message>
    <message>
        <source>not allowed</source>
        <translation>verboten</translation>
    </message>
    <message>
        <source>other device</source>
        <translation>anderes Gerät</translation>
    </message>
    <message>
        <source>no safe rename</source>
        <translation>nicht sicher</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: new name %2</source>
        <translation>%1: neuer Name %2</translation>
    </message>
    <message>
        <source>%1: keeps its name</source>
        <translation>%1: behält den Namen</translation>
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
    <name>tamvolo::TJournal</name>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>sie ist leer</translation>
    </message>
    <message>
        <source>its header is damaged</source>
        <translation>ihr Kopf ist beschädigt</translation>
    </message>
    <message>
        <source>it names another folder than its file name</source>
        <translation>sie nennt einen anderen Ordner als ihr Dateiname</translation>
    </message>
    <message numerus="yes">
        <source>it is larger than a plan of %n files can be</source>
        <translation>
            <numerusform>sie ist größer, als ein Plan von %n Datei sein kann</numerusform>
            <numerusform>sie ist größer, als ein Plan von %n Dateien sein kann</numerusform>
        </translation>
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
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File mask</source>
        <translation>Dateimaske</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>Dateityp</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Datenträger</translation>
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
    <message>
        <source>a key line must end with &quot;]&quot;</source>
        <translation>eine Schlüsselzeile muss mit &quot;]&quot; enden</translation>
    </message>
    <message>
        <source>the first line is not &quot;%1&quot; or &quot;%2&quot;</source>
        <translation>die erste Zeile ist nicht &quot;%1&quot; oder &quot;%2&quot;</translation>
    </message>
    <message>
        <source>unknown value type &quot;%1&quot;</source>
        <translation>unbekannter Werttyp &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unrecognised value data &quot;%1&quot;</source>
        <translation>unbekannte Wertdaten &quot;%1&quot;</translation>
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
    <message>
        <source>Renamed <byte value="xd"/>%1<byte value="xd"/>to %2<byte value="xd"/></source>
        <translation>Umbenannt: <byte value="xd"/>%1<byte value="xd"/>in %2<byte value="xd"/></translation>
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
    <message>
        <source>its old name is another link to the same file</source>
        <translation>der alte Name ist ein weiterer Link auf dieselbe Datei</translation>
    </message>
    <message>
        <source>its record in the journal is not a name within the folder</source>
        <translation>ihr Eintrag im Journal ist kein Name in diesem Ordner</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files could not be read from the journal</source>
        <translation>
            <numerusform>aus dem Journal nicht lesbar: %1 von %n Datei</numerusform>
            <numerusform>aus dem Journal nicht lesbar: %1 von %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>another undo is running in %1</source>
        <translation>in %1 läuft schon ein anderes Rückgängigmachen</translation>
    </message>
    <message>
        <source>a batch is still renaming files in %1; undo it once it has ended</source>
        <translation>in %1 benennt eine Umbenennung noch Dateien um; machen Sie sie rückgängig, wenn sie beendet ist</translation>
    </message>
    <message>
        <source>the last batch in %1 could not be read: %2</source>
        <translation>die letzte Umbenennung in %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>its new name now names another file, or one changed since the batch</source>
        <translation>der neue Name gehört jetzt einer anderen Datei, oder sie wurde seit der Umbenennung geändert</translation>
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
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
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
    <message>
        <source>Write each renamed pair as old NUL new NUL, for scripts (always, even with --quiet).</source>
        <translation>Jedes umbenannte Paar als alt NUL neu NUL schreiben, für Skripte (immer, auch mit --quiet).</translation>
    </message>
    <message>
        <source>List each renamed file as old -&gt; new, and end with a summary.</source>
        <translation>Jede umbenannte Datei als alt -&gt; neu aufführen und mit einer Zusammenfassung enden.</translation>
    </message>
    <message>
        <source>Say nothing but failures (default: failures, and on a terminal a summary).</source>
        <translation>Nur Fehler melden (Vorgabe: Fehler und auf einem Terminal eine Zusammenfassung).</translation>
    </message>
    <message>
        <source>--verbose and --quiet do not go together</source>
        <translation>--verbose und --quiet passen nicht zusammen</translation>
    </message>
    <message>
        <source>Usage: tamvolo [--find P] [--replace Q] [--case lower|upper|asis] [--ignore-case]
               [--mask MASK] [--keep-going] [--dry-run] [--null]
               [--verbose|--quiet] [DIR]
       tamvolo --undo [--yes] [DIR]   (--yes when standard input is not a terminal)
       tamvolo [DIR]   (the window)
</source>
        <translation>Aufruf: tamvolo [--find P] [--replace Q] [--case lower|upper|asis] [--ignore-case]
                [--mask MASK] [--keep-going] [--dry-run] [--null]
                [--verbose|--quiet] [DIR]
        tamvolo --undo [--yes] [DIR]   (--yes, wenn die Standardeingabe kein Terminal ist)
        tamvolo [DIR]   (das Fenster)
</translation>
    </message>
    <message>
        <source>
Rename the files of a folder by replacing the beginning of their names:
every listed file of DIR (default: the current directory) whose name begins
with P gets Q in place of P. Without options, or with a folder alone, the
window opens there.

</source>
        <translation>
Benennt die Dateien eines Ordners um, indem der Anfang ihrer Namen ersetzt wird:
jede gelistete Datei in DIR (Vorgabe: das aktuelle Verzeichnis), deren Name
mit P beginnt, erhält Q an der Stelle von P. Ohne Optionen oder mit einem
Ordner allein öffnet sich dort das Fenster.

</translation>
    </message>
    <message>
        <source>
Exit status:
  0    every matching file was renamed, or none matched
  1    a rename failed, the batch stopped, or the output could not be written
  2    a usage error, a folder that cannot be read, or no display for the window
  130  stopped by Ctrl+C (SIGINT)
  143  stopped by SIGTERM

See tamvolo(1) for the details.
</source>
        <translation>
Rückgabewert:
  0    jede passende Datei wurde umbenannt, oder keine passte
  1    eine Umbenennung schlug fehl, der Lauf hielt an, oder die Ausgabe ging nicht
  2    ein Aufruffehler, ein unlesbarer Ordner oder keine Anzeige für das Fenster
  130  mit Strg+C (SIGINT) angehalten
  143  mit SIGTERM angehalten

Einzelheiten in tamvolo(1).
</translation>
    </message>
    <message>
        <source>Try &apos;tamvolo --help&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;tamvolo --help&apos;.</translation>
    </message>
    <message numerus="yes">
        <source>; interrupted, %n files not tried</source>
        <translation>
            <numerusform>; unterbrochen, %n Datei nicht versucht</numerusform>
            <numerusform>; unterbrochen, %n Dateien nicht versucht</numerusform>
        </translation>
    </message>
    <message>
        <source>; interrupted</source>
        <translation>; unterbrochen</translation>
    </message>
    <message numerus="yes">
        <source>; stopped, as standard output cannot be written, %n files not tried</source>
        <translation>
            <numerusform>; angehalten, da die Standardausgabe nicht geschrieben werden kann, %n Datei nicht versucht</numerusform>
            <numerusform>; angehalten, da die Standardausgabe nicht geschrieben werden kann, %n Dateien nicht versucht</numerusform>
        </translation>
    </message>
    <message>
        <source>; standard output could not be written</source>
        <translation>; die Standardausgabe konnte nicht geschrieben werden</translation>
    </message>
    <message numerus="yes">
        <source>, %n files left under a temporary name</source>
        <translation>
            <numerusform>, %n Datei unter einem vorläufigen Namen geblieben</numerusform>
            <numerusform>, %n Dateien unter einem vorläufigen Namen geblieben</numerusform>
        </translation>
    </message>
    <message>
        <source>the file is marked immutable or append-only</source>
        <translation>die Datei ist als unveränderlich oder nur anfügbar markiert</translation>
    </message>
    <message>
        <source>the folder is sticky and the file belongs to another user</source>
        <translation>der Ordner hat das Sticky-Bit und die Datei gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>while renaming %1, a file was left as %2: it could not be put back under its name</source>
        <translation>beim Umbenennen von %1 blieb eine Datei als %2 zurück: sie konnte nicht wieder unter ihren Namen gebracht werden</translation>
    </message>
    <message>
        <source>the folder cannot be written</source>
        <translation>der Ordner ist nicht beschreibbar</translation>
    </message>
    <message>
        <source>the new name lies on another device</source>
        <translation>der neue Name liegt auf einem anderen Gerät</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>die Standardausgabe kann nicht geschrieben werden: %1</translation>
    </message>
    <message numerus="yes">
        <source>to take them back: %1</source>
        <translation>
            <numerusform>zum Zurücknehmen: %1</numerusform>
            <numerusform>zum Zurücknehmen: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot write to standard output: %1; nothing renamed</source>
        <translation>die Standardausgabe kann nicht geschrieben werden: %1; nichts umbenannt</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt</translation>
    </message>
    <message>
        <source>no display found (%1); to rename from the command line, give options, as in tamvolo --find IMG_ --replace Rome_ DIR (see tamvolo --help)</source>
        <translation>keine Anzeige gefunden (%1); zum Umbenennen auf der Befehlszeile Optionen angeben, etwa tamvolo --find IMG_ --replace Rome_ DIR (siehe tamvolo --help)</translation>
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
