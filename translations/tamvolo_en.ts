<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>tamvolo::TJournal</name>
    <message numerus="yes">
        <source>it is larger than a plan of %n files can be</source>
        <translation>
            <numerusform>it is larger than a plan of %n files can be</numerusform>
            <numerusform>it is larger than a plan of %n files can be</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamvolo::TMainWindow</name>
    <message numerus="yes">
        <source>%1 of %n files will be renamed</source>
        <translation>
            <numerusform>%1 of %n file will be renamed</numerusform>
            <numerusform>%1 of %n files will be renamed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n will fail</source>
        <translation>
            <numerusform>, %n will fail</numerusform>
            <numerusform>, %n will fail</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>These %n files were left as they are:</source>
        <translation>
            <numerusform>This file was left as it is:</numerusform>
            <numerusform>These %n files were left as they are:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamvolo::TUndo</name>
    <message numerus="yes">
        <source>Undo the renaming of %Ln file(s) in %1?</source>
        <translation>
            <numerusform>Undo the renaming of %Ln file in %1?</numerusform>
            <numerusform>Undo the renaming of %Ln files in %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files could not be read from the journal</source>
        <translation>
            <numerusform>%1 of %n files could not be read from the journal</numerusform>
            <numerusform>%1 of %n files could not be read from the journal</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tamvolo::cli</name>
    <message numerus="yes">
        <source>dry run, nothing changed: %n files would be renamed</source>
        <translation>
            <numerusform>dry run, nothing changed: %n file would be renamed</numerusform>
            <numerusform>dry run, nothing changed: %n files would be renamed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files renamed</source>
        <translation>
            <numerusform>%n file renamed</numerusform>
            <numerusform>%n files renamed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n unchanged</source>
        <translation>
            <numerusform>, %n unchanged</numerusform>
            <numerusform>, %n unchanged</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n gone before their turn</source>
        <translation>
            <numerusform>, %n gone before their turn</numerusform>
            <numerusform>, %n gone before their turn</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n would fail</source>
        <translation>
            <numerusform>, %n would fail</numerusform>
            <numerusform>, %n would fail</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n failed</numerusform>
            <numerusform>, %n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; would stop at the first failure, %n files not tried (--keep-going goes on)</source>
        <translation>
            <numerusform>; would stop at the first failure, %n file not tried (--keep-going goes on)</numerusform>
            <numerusform>; would stop at the first failure, %n files not tried (--keep-going goes on)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; stopped at the first failure, %n files not tried (--keep-going goes on)</source>
        <translation>
            <numerusform>; stopped at the first failure, %n file not tried (--keep-going goes on)</numerusform>
            <numerusform>; stopped at the first failure, %n files not tried (--keep-going goes on)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files renamed back</source>
        <translation>
            <numerusform>%n file renamed back</numerusform>
            <numerusform>%n files renamed back</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n files left as they are</source>
        <translation>
            <numerusform>, %n file left as they are</numerusform>
            <numerusform>, %n files left as they are</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; interrupted, %n files not tried</source>
        <translation>
            <numerusform>; interrupted, %n file not tried</numerusform>
            <numerusform>; interrupted, %n files not tried</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; stopped, as standard output cannot be written, %n files not tried</source>
        <translation>
            <numerusform>; stopped, as standard output cannot be written, %n file not tried</numerusform>
            <numerusform>; stopped, as standard output cannot be written, %n files not tried</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n files left under a temporary name</source>
        <translation>
            <numerusform>, %n file left under a temporary name</numerusform>
            <numerusform>, %n files left under a temporary name</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>to take them back: %1</source>
        <translation>
            <numerusform>to take it back: %1</numerusform>
            <numerusform>to take them back: %1</numerusform>
        </translation>
    </message>
</context>
</TS>
