<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>tamvolo::ChangeDirectory</name>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Nom de fichier non valide</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Accès au fichier refusé</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>Erreur d&apos;E/S %1</translation>
    </message>
</context>
<context>
    <name>tamvolo::FolderCapabilities</name>
    <message>
        <source>the file system of this folder (%1) offers no rename that is sure not to replace a file</source>
        <translation>le système de fichiers de ce dossier (%1) n&apos;offre aucun renommage sûr de ne pas remplacer un fichier</translation>
    </message>
</context>
<context>
    <name>tamvolo::TAboutBox</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>© 2003-2026 the Tamvolo authors</source>
        <translation>© 2003-2026 les auteurs de Tamvolo</translation>
    </message>
    <message>
        <source>failed to create e-mail</source>
        <translation>impossible de créer le courriel</translation>
    </message>
    <message>
        <source>failed to launch web browser</source>
        <translation>impossible de lancer le navigateur web</translation>
    </message>
</context>
<context>
    <name>tamvolo::TBatchJournal</name>
    <message>
        <source>an undo is running in this folder</source>
        <translation>une annulation est en cours dans ce dossier</translation>
    </message>
</context>
<context>
    <name>tamvolo::TBatchProgress</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%L1 of %L2 files done
%3</source>
        <translation>%L1 fichiers traités sur %L2
%3</translation>
    </message>
    <message>
        <source>Preparing the batch</source>
        <translation>Préparation du lot</translation>
    </message>
</context>
<context>
    <name>tamvolo::TDialogs</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Tous</translation>
    </message>
</context>
<context>
    <name>tamvolo::TFileListBox</name>
    <message>
        <source>Cannot rename: %1 already exists</source>
        <translation>Renommage impossible : %1 existe déjà</translation>
    </message>
    <message>
        <source>Cannot rename: %1 is renamed to that name first</source>
        <translation>Renommage impossible : %1 reçoit ce nom avant</translation>
    </message>
    <message>
        <source>Cannot rename: the new name is not a valid file name</source>
        <translation>Renommage impossible : le nouveau nom n&apos;est pas un nom de fichier valide</translation>
    </message>
    <message>
        <source>Cannot rename: the folder of the new name does not exist</source>
        <translation>Renommage impossible : le dossier du nouveau nom n&apos;existe pas</translation>
    </message>
    <message>
        <source>Cannot rename: the folder does not allow it</source>
        <translation>Renommage impossible : le dossier ne le permet pas</translation>
    </message>
    <message>
        <source>Invalid file name - %1</source>
        <translation>Nom de fichier non valide - %1</translation>
    </message>
    <message>
        <source>Cannot rename: the new name lies on another device</source>
        <translation>Renommage impossible : le nouveau nom se trouve sur un autre périphérique</translation>
    </message>
    <message>
        <source>Cannot rename: the file is marked immutable or append-only</source>
        <translation>Renommage impossible : le fichier est marqué immuable ou en ajout seul</translation>
    </message>
    <message>
        <source>Cannot rename: the folder is sticky and the file belongs to another user</source>
        <translation>Renommage impossible : le dossier a le bit sticky et le fichier appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>Cannot rename: this file system offers no rename that cannot replace a file</source>
        <translation>Renommage impossible : ce système de fichiers n&apos;offre aucun renommage qui ne puisse remplacer un fichier</translation>
    </message>
    <message>
        <source>exists</source>
        <translation>existe</translation>
    </message>
    <message>
        <source>taken</source>
        <translation>pris</translation>
    </message>
    <message>
        <source>invalid</source>
        <translation>invalide</translation>
    </message>
    <message>
        <source>no folder</source>
        <translation>sans dossier</translation>
    </message>
    <message>
        <source>not allowed</source>
        <translation>interdit</translation>
    </message>
    <message>
        <source>other device</source>
        <translation>autre disque</translation>
    </message>
    <message>
        <source>no safe rename</source>
        <translation>non sûr</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>%1: new name %2</source>
        <translation>%1 : nouveau nom %2</translation>
    </message>
    <message>
        <source>%1: keeps its name</source>
        <translation>%1 : garde son nom</translation>
    </message>
</context>
<context>
    <name>tamvolo::TFilterComboBox</name>
    <message>
        <source>All files (*.*)|*.*</source>
        <translation>Tous les fichiers (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>tamvolo::TFontDialog</name>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Marron</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Bleu marine</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Sarcelle</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Citron vert</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Regular</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Italique</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Bold Italic</source>
        <translation>Gras italique</translation>
    </message>
    <message>
        <source>Window Text</source>
        <translation>Texte de fenêtre</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>&amp;Souligné</translation>
    </message>
    <message>
        <source>Stri&amp;keout</source>
        <translation>&amp;Barré</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personnalisée...</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>A&amp;ppliquer</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>&amp;Police :</translation>
    </message>
    <message>
        <source>Font st&amp;yle:</source>
        <translation>S&amp;tyle :</translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation>T&amp;aille :</translation>
    </message>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Couleur :</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
</context>
<context>
    <name>tamvolo::TJournal</name>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>il est vide</translation>
    </message>
    <message>
        <source>its header is damaged</source>
        <translation>son en-tête est endommagé</translation>
    </message>
    <message>
        <source>it names another folder than its file name</source>
        <translation>il désigne un autre dossier que son nom de fichier</translation>
    </message>
    <message numerus="yes">
        <source>it is larger than a plan of %n files can be</source>
        <translation>
            <numerusform>il est plus grand que ne peut l&apos;être un plan de %n fichier</numerusform>
            <numerusform>il est plus grand que ne peut l&apos;être un plan de %n fichiers</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamvolo::TMainWindow</name>
    <message>
        <source>All files (*.*)|*.*|Text files(*.txt)|*.txt|Documents (*.doc)|*.doc|Program files (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Images (*.bmp;*.ico;*.gif,*.jpg)|*.bmp;*.ico;*.gif;*.jpg</source>
        <translation>Tous les fichiers (*.*)|*.*|Fichiers texte (*.txt)|*.txt|Documents (*.doc)|*.doc|Programmes (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Images (*.bmp;*.ico;*.gif;*.jpg)|*.bmp;*.ico;*.gif;*.jpg</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Undo Last Rename</source>
        <translation>&amp;Annuler le dernier renommage</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;ToolBar</source>
        <translation>&amp;Barre d&apos;outils</translation>
    </message>
    <message>
        <source>&amp;Hints</source>
        <translation>I&amp;nfo-bulles</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>&amp;Police...</translation>
    </message>
    <message>
        <source>&amp;Ignore Case</source>
        <translation>&amp;Ignorer la casse</translation>
    </message>
    <message>
        <source>&amp;Preview New Names</source>
        <translation>&amp;Aperçu des nouveaux noms</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aid&amp;e</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Tout sélectionner</translation>
    </message>
    <message>
        <source>&amp;Unselect All</source>
        <translation>Tout &amp;désélectionner</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Info-bulles</translation>
    </message>
    <message>
        <source>&amp;Find Prefix</source>
        <translation>Préfixe à &amp;chercher</translation>
    </message>
    <message>
        <source>&amp;Replace Prefix</source>
        <translation>Préfixe de &amp;remplacement</translation>
    </message>
    <message>
        <source>To &amp;Lower</source>
        <translation>Minuscu&amp;les</translation>
    </message>
    <message>
        <source>To &amp;Upper</source>
        <translation>Maj&amp;uscules</translation>
    </message>
    <message>
        <source>&amp;As is</source>
        <translation>&amp;Tel quel</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renommer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>File &amp;Path</source>
        <translation>Do&amp;ssier</translation>
    </message>
    <message>
        <source>&amp;Drive</source>
        <translation>&amp;Volume</translation>
    </message>
    <message>
        <source>F&amp;iles</source>
        <translation>F&amp;ichiers</translation>
    </message>
    <message>
        <source>Renaming</source>
        <translation>Renommage</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files will be renamed</source>
        <translation>
            <numerusform>%1 fichier sur %n sera renommé</numerusform>
            <numerusform>%1 fichiers sur %n seront renommés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n will fail</source>
        <translation>
            <numerusform>, %n échouera</numerusform>
            <numerusform>, %n échoueront</numerusform>
        </translation>
    </message>
    <message>
        <source>There is nothing left to undo in %1</source>
        <translation>Il n&apos;y a plus rien à annuler dans %1</translation>
    </message>
    <message>
        <source>Undoing</source>
        <translation>Annulation</translation>
    </message>
    <message numerus="yes">
        <source>These %n files were left as they are:</source>
        <translation>
            <numerusform>Ce fichier est resté tel quel :</numerusform>
            <numerusform>Ces %n fichiers sont restés tels quels :</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (to be %2): %3</source>
        <translation>%1 (devait redevenir %2) : %3</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>File mask</source>
        <translation>Masque de fichiers</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>Type de fichier</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Lecteur</translation>
    </message>
</context>
<context>
    <name>tamvolo::TRegFile</name>
    <message>
        <source>text without its closing quote</source>
        <translation>texte sans guillemet fermant</translation>
    </message>
    <message>
        <source>empty byte in hexadecimal data</source>
        <translation>octet vide dans des données hexadécimales</translation>
    </message>
    <message>
        <source>unexpected text after the closing quote</source>
        <translation>texte inattendu après le guillemet fermant</translation>
    </message>
    <message>
        <source>dword data must be one to eight hexadecimal digits</source>
        <translation>une donnée dword doit avoir de un à huit chiffres hexadécimaux</translation>
    </message>
    <message>
        <source>a value before the first key</source>
        <translation>une valeur avant la première clé</translation>
    </message>
    <message>
        <source>neither a key, a value nor a comment</source>
        <translation>ni une clé, ni une valeur, ni un commentaire</translation>
    </message>
    <message>
        <source>the data continues past the end of the file</source>
        <translation>les données continuent après la fin du fichier</translation>
    </message>
    <message>
        <source>a key line must end with &quot;]&quot;</source>
        <translation>une ligne de clé doit finir par &quot;]&quot;</translation>
    </message>
    <message>
        <source>the first line is not &quot;%1&quot; or &quot;%2&quot;</source>
        <translation>la première ligne n&apos;est ni &quot;%1&quot; ni &quot;%2&quot;</translation>
    </message>
    <message>
        <source>unknown value type &quot;%1&quot;</source>
        <translation>type de valeur inconnu &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unrecognised value data &quot;%1&quot;</source>
        <translation>données de valeur non reconnues &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>tamvolo::TRegistryIniFile</name>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Type de données non valide pour &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Impossible de lire les données de &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Failed to create key %1</source>
        <translation>Impossible de créer la clé %1</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Impossible d&apos;écrire les données de &apos;%1&apos;</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2</source>
        <translation>Le fichier de réglages %1 ne peut pas être lu : %2</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged (line %2: %3)</source>
        <translation>Le fichier de réglages %1 est endommagé (ligne %2 : %3)</translation>
    </message>
</context>
<context>
    <name>tamvolo::TRenameBatch</name>
    <message>
        <source>There are no files to rename</source>
        <translation>Il n&apos;y a aucun fichier à renommer</translation>
    </message>
    <message>
        <source>No matching files found</source>
        <translation>Aucun fichier correspondant trouvé</translation>
    </message>
    <message>
        <source>The batch cannot be written to the undo journal (%1).<byte value="xd"/>Rename without a way to undo it?</source>
        <translation>Le lot ne peut pas être inscrit au journal d&apos;annulation (%1).<byte value="xd"/>Renommer sans pouvoir annuler ?</translation>
    </message>
    <message>
        <source>Cannot rename <byte value="xd"/>%1<byte value="xd"/>to %2<byte value="xd"/></source>
        <translation>Impossible de renommer<byte value="xd"/>%1<byte value="xd"/>en %2<byte value="xd"/></translation>
    </message>
    <message>
        <source>A file is left as %1<byte value="xd"/></source>
        <translation>Un fichier reste nommé %1<byte value="xd"/></translation>
    </message>
    <message>
        <source>Proceed?</source>
        <translation>Continuer ?</translation>
    </message>
    <message>
        <source>Renamed <byte value="xd"/>%1<byte value="xd"/>to %2<byte value="xd"/></source>
        <translation>Renommé <byte value="xd"/>%1<byte value="xd"/>en %2<byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>tamvolo::TUndo</name>
    <message>
        <source>no longer found under its new name</source>
        <translation>introuvable sous son nouveau nom</translation>
    </message>
    <message>
        <source>its new name now names another file</source>
        <translation>son nouveau nom désigne maintenant un autre fichier</translation>
    </message>
    <message>
        <source>its old name is taken by another file</source>
        <translation>son ancien nom est pris par un autre fichier</translation>
    </message>
    <message>
        <source>The folder %1 is no longer the one that was renamed in</source>
        <translation>Le dossier %1 n&apos;est plus celui où le renommage a eu lieu</translation>
    </message>
    <message numerus="yes">
        <source>Undo the renaming of %Ln file(s) in %1?</source>
        <translation>
            <numerusform>Annuler le renommage de %Ln fichier dans %1 ?</numerusform>
            <numerusform>Annuler le renommage de %Ln fichiers dans %1 ?</numerusform>
        </translation>
    </message>
    <message>
        <source>its old name is another link to the same file</source>
        <translation>son ancien nom est un autre lien vers le même fichier</translation>
    </message>
    <message>
        <source>its record in the journal is not a name within the folder</source>
        <translation>son entrée au journal n&apos;est pas un nom dans le dossier</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files could not be read from the journal</source>
        <translation>
            <numerusform>le journal n&apos;a pas pu être lu pour %1 fichier sur %n</numerusform>
            <numerusform>le journal n&apos;a pas pu être lu pour %1 des %n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>another undo is running in %1</source>
        <translation>une autre annulation est en cours dans %1</translation>
    </message>
    <message>
        <source>a batch is still renaming files in %1; undo it once it has ended</source>
        <translation>un lot renomme encore des fichiers dans %1 ; annulez-le une fois terminé</translation>
    </message>
    <message>
        <source>the last batch in %1 could not be read: %2</source>
        <translation>le dernier lot de %1 n&apos;a pas pu être lu : %2</translation>
    </message>
    <message>
        <source>its new name now names another file, or one changed since the batch</source>
        <translation>son nouveau nom désigne maintenant un autre fichier, ou le fichier a changé depuis le lot</translation>
    </message>
</context>
<context>
    <name>tamvolo::cli</name>
    <message>
        <source>Rename the files whose names begin with P (default: empty, every listed file).</source>
        <translation>Renommer les fichiers dont le nom commence par P (par défaut : vide, chaque fichier listé).</translation>
    </message>
    <message>
        <source>Put Q in place of the find prefix (default: empty).</source>
        <translation>Mettre Q à la place du préfixe cherché (par défaut : vide).</translation>
    </message>
    <message>
        <source>Turn the whole new name to lower or upper case, or leave it as it is (default: asis).</source>
        <translation>Mettre tout le nouveau nom en minuscules ou en majuscules, ou le laisser tel quel (par défaut : asis).</translation>
    </message>
    <message>
        <source>The find prefix matches regardless of ASCII letter case.</source>
        <translation>Le préfixe cherché correspond sans tenir compte de la casse ASCII.</translation>
    </message>
    <message>
        <source>List only names matching MASK: wildcard patterns separated by &apos;;&apos; (default: *.*, every name).</source>
        <translation>Ne lister que les noms correspondant à MASK : motifs génériques séparés par &apos;;&apos; (par défaut : *.*, tous les noms).</translation>
    </message>
    <message>
        <source>Go on past a failed rename (default: stop at the first).</source>
        <translation>Continuer après un renommage échoué (par défaut : s&apos;arrêter au premier).</translation>
    </message>
    <message>
        <source>Change nothing; show what each matching file would become.</source>
        <translation>Ne rien changer ; montrer ce que deviendrait chaque fichier correspondant.</translation>
    </message>
    <message>
        <source>Take back the folder&apos;s last batch, asking first; files that cannot go back are left as they are and listed.</source>
        <translation>Annuler le dernier lot du dossier, après confirmation ; les fichiers qui ne peuvent pas revenir restent tels quels et sont listés.</translation>
    </message>
    <message>
        <source>Undo without asking; needed when standard input is not a terminal.</source>
        <translation>Annuler sans demander ; nécessaire quand l&apos;entrée standard n&apos;est pas un terminal.</translation>
    </message>
    <message>
        <source>conflicting values for --%1: &apos;%2&apos; and &apos;%3&apos;</source>
        <translation>valeurs contradictoires pour --%1 : &apos;%2&apos; et &apos;%3&apos;</translation>
    </message>
    <message>
        <source>invalid value for --case: &apos;%1&apos; (use lower, upper or asis)</source>
        <translation>valeur non valide pour --case : &apos;%1&apos; (lower, upper ou asis)</translation>
    </message>
    <message>
        <source>--undo takes only a folder and --yes</source>
        <translation>--undo n&apos;accepte qu&apos;un dossier et --yes</translation>
    </message>
    <message>
        <source>--yes goes with --undo</source>
        <translation>--yes va avec --undo</translation>
    </message>
    <message>
        <source>nothing to do: give --find, --replace, --case or --undo</source>
        <translation>rien à faire : indiquez --find, --replace, --case ou --undo</translation>
    </message>
    <message>
        <source>the mask is empty</source>
        <translation>le masque est vide</translation>
    </message>
    <message>
        <source>one folder only, got %1</source>
        <translation>un seul dossier, %1 donnés</translation>
    </message>
    <message>
        <source>the folder name is empty</source>
        <translation>le nom du dossier est vide</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Afficher la version et quitter.</translation>
    </message>
    <message>
        <source>no matching files found</source>
        <translation>aucun fichier correspondant trouvé</translation>
    </message>
    <message numerus="yes">
        <source>dry run, nothing changed: %n files would be renamed</source>
        <translation>
            <numerusform>essai, rien n&apos;a changé : %n fichier serait renommé</numerusform>
            <numerusform>essai, rien n&apos;a changé : %n fichiers seraient renommés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files renamed</source>
        <translation>
            <numerusform>%n fichier renommé</numerusform>
            <numerusform>%n fichiers renommés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n unchanged</source>
        <translation>
            <numerusform>, %n inchangé</numerusform>
            <numerusform>, %n inchangés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n gone before their turn</source>
        <translation>
            <numerusform>, %n disparu avant son tour</numerusform>
            <numerusform>, %n disparus avant leur tour</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n would fail</source>
        <translation>
            <numerusform>, %n échouerait</numerusform>
            <numerusform>, %n échoueraient</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n échoué</numerusform>
            <numerusform>, %n échoués</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; would stop at the first failure, %n files not tried (--keep-going goes on)</source>
        <translation>
            <numerusform>; s&apos;arrêterait au premier échec, %n fichier non tenté (--keep-going continue)</numerusform>
            <numerusform>; s&apos;arrêterait au premier échec, %n fichiers non tentés (--keep-going continue)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; stopped at the first failure, %n files not tried (--keep-going goes on)</source>
        <translation>
            <numerusform>; arrêté au premier échec, %n fichier non tenté (--keep-going continue)</numerusform>
            <numerusform>; arrêté au premier échec, %n fichiers non tentés (--keep-going continue)</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot read folder %1: %2</source>
        <translation>impossible de lire le dossier %1 : %2</translation>
    </message>
    <message>
        <source>renamed %1 of %2</source>
        <translation>%1 renommés sur %2</translation>
    </message>
    <message>
        <source>cannot rename %1 to %2: %3</source>
        <translation>impossible de renommer %1 en %2 : %3</translation>
    </message>
    <message>
        <source>cannot write the undo journal in %1 (%2); nothing renamed</source>
        <translation>impossible d&apos;écrire le journal d&apos;annulation dans %1 (%2) ; rien n&apos;a été renommé</translation>
    </message>
    <message>
        <source>the name is taken by %1, renamed before it</source>
        <translation>le nom est pris par %1, renommé avant lui</translation>
    </message>
    <message>
        <source>not a valid file name</source>
        <translation>nom de fichier non valide</translation>
    </message>
    <message>
        <source>%1 would keep its name</source>
        <translation>%1 garderait son nom</translation>
    </message>
    <message>
        <source>would fail to rename %1 to %2: %3</source>
        <translation>le renommage de %1 en %2 échouerait : %3</translation>
    </message>
    <message>
        <source>left %1 as it is (to be %2): %3</source>
        <translation>%1 laissé tel quel (devait redevenir %2) : %3</translation>
    </message>
    <message>
        <source>nothing to undo in %1</source>
        <translation>rien à annuler dans %1</translation>
    </message>
    <message>
        <source>nothing left to undo in %1</source>
        <translation>plus rien à annuler dans %1</translation>
    </message>
    <message>
        <source> Not asked: standard input is not a terminal; give --yes to undo without asking</source>
        <translation> Question non posée : l&apos;entrée standard n&apos;est pas un terminal ; --yes annule sans demander</translation>
    </message>
    <message>
        <source>nothing undone</source>
        <translation>rien n&apos;a été annulé</translation>
    </message>
    <message>
        <source>undone %1 of %2</source>
        <translation>%1 annulés sur %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files renamed back</source>
        <translation>
            <numerusform>%n fichier a retrouvé son nom</numerusform>
            <numerusform>%n fichiers ont retrouvé leur nom</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n files left as they are</source>
        <translation>
            <numerusform>, %n fichier laissé tel quel</numerusform>
            <numerusform>, %n fichiers laissés tels quels</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot undo: %1</source>
        <translation>annulation impossible : %1</translation>
    </message>
    <message>
        <source>Write each renamed pair as old NUL new NUL, for scripts (always, even with --quiet).</source>
        <translation>Écrire chaque paire renommée en ancien NUL nouveau NUL, pour les scripts (toujours, même avec --quiet).</translation>
    </message>
    <message>
        <source>List each renamed file as old -&gt; new, and end with a summary.</source>
        <translation>Lister chaque fichier renommé en ancien -&gt; nouveau, et finir par un résumé.</translation>
    </message>
    <message>
        <source>Say nothing but failures (default: failures, and on a terminal a summary).</source>
        <translation>Ne signaler que les échecs (par défaut : les échecs et, sur un terminal, un résumé).</translation>
    </message>
    <message>
        <source>--verbose and --quiet do not go together</source>
        <translation>--verbose et --quiet ne vont pas ensemble</translation>
    </message>
    <message>
        <source>Usage: tamvolo [--find P] [--replace Q] [--case lower|upper|asis] [--ignore-case]
               [--mask MASK] [--keep-going] [--dry-run] [--null]
               [--verbose|--quiet] [DIR]
       tamvolo --undo [--yes] [DIR]   (--yes when standard input is not a terminal)
       tamvolo [DIR]   (the window)
</source>
        <translation>Utilisation : tamvolo [--find P] [--replace Q] [--case lower|upper|asis] [--ignore-case]
                      [--mask MASK] [--keep-going] [--dry-run] [--null]
                      [--verbose|--quiet] [DIR]
              tamvolo --undo [--yes] [DIR]   (--yes si l&apos;entrée standard n&apos;est pas un terminal)
              tamvolo [DIR]   (la fenêtre)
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
Renomme les fichiers d&apos;un dossier en remplaçant le début de leur nom :
chaque fichier listé de DIR (par défaut : le répertoire courant) dont le nom
commence par P reçoit Q à la place de P. Sans options, ou avec un dossier
seul, la fenêtre s&apos;ouvre sur lui.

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
Code de sortie :
  0    chaque fichier correspondant a été renommé, ou aucun ne correspondait
  1    un renommage a échoué, le lot s&apos;est arrêté, ou la sortie n&apos;a pu être écrite
  2    erreur d&apos;utilisation, dossier illisible, ou pas d&apos;affichage pour la fenêtre
  130  arrêté par Ctrl+C (SIGINT)
  143  arrêté par SIGTERM

Voir tamvolo(1) pour les détails.
</translation>
    </message>
    <message>
        <source>Try &apos;tamvolo --help&apos; for more information.</source>
        <translation>Essayez &apos;tamvolo --help&apos; pour plus d&apos;informations.</translation>
    </message>
    <message numerus="yes">
        <source>; interrupted, %n files not tried</source>
        <translation>
            <numerusform>; interrompu, %n fichier non tenté</numerusform>
            <numerusform>; interrompu, %n fichiers non tentés</numerusform>
        </translation>
    </message>
    <message>
        <source>; interrupted</source>
        <translation>; interrompu</translation>
    </message>
    <message numerus="yes">
        <source>; stopped, as standard output cannot be written, %n files not tried</source>
        <translation>
            <numerusform>; arrêté, la sortie standard ne pouvant être écrite, %n fichier non tenté</numerusform>
            <numerusform>; arrêté, la sortie standard ne pouvant être écrite, %n fichiers non tentés</numerusform>
        </translation>
    </message>
    <message>
        <source>; standard output could not be written</source>
        <translation>; la sortie standard n&apos;a pas pu être écrite</translation>
    </message>
    <message numerus="yes">
        <source>, %n files left under a temporary name</source>
        <translation>
            <numerusform>, %n fichier resté sous un nom provisoire</numerusform>
            <numerusform>, %n fichiers restés sous un nom provisoire</numerusform>
        </translation>
    </message>
    <message>
        <source>the file is marked immutable or append-only</source>
        <translation>le fichier est marqué immuable ou en ajout seul</translation>
    </message>
    <message>
        <source>the folder is sticky and the file belongs to another user</source>
        <translation>le dossier a le bit sticky et le fichier appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>while renaming %1, a file was left as %2: it could not be put back under its name</source>
        <translation>en renommant %1, un fichier est resté sous le nom %2 : il n&apos;a pas pu reprendre son nom</translation>
    </message>
    <message>
        <source>the folder cannot be written</source>
        <translation>le dossier n&apos;est pas accessible en écriture</translation>
    </message>
    <message>
        <source>the new name lies on another device</source>
        <translation>le nouveau nom se trouve sur un autre périphérique</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>impossible d&apos;écrire sur la sortie standard : %1</translation>
    </message>
    <message numerus="yes">
        <source>to take them back: %1</source>
        <translation>
            <numerusform>pour l&apos;annuler : %1</numerusform>
            <numerusform>pour les annuler : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot write to standard output: %1; nothing renamed</source>
        <translation>impossible d&apos;écrire sur la sortie standard : %1 ; rien n&apos;a été renommé</translation>
    </message>
    <message>
        <source>neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>ni DISPLAY ni WAYLAND_DISPLAY ne sont définis</translation>
    </message>
    <message>
        <source>no display found (%1); to rename from the command line, give options, as in tamvolo --find IMG_ --replace Rome_ DIR (see tamvolo --help)</source>
        <translation>aucun affichage trouvé (%1) ; pour renommer en ligne de commande, donnez des options, comme dans tamvolo --find IMG_ --replace Rome_ DIR (voir tamvolo --help)</translation>
    </message>
</context>
<context>
    <name>tamvolo::main</name>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Impossible d&apos;ouvrir %1 : %2</translation>
    </message>
</context>
</TS>
