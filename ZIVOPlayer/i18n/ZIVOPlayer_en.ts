<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>PlaylistRow</name>
    <message numerus="yes">
        <source>%n tracks</source>
        <translation>
            <numerusform>%n track</numerusform>
            <numerusform>%n tracks</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SelectionBar</name>
    <message numerus="yes">
        <source>%n selected</source>
        <translation>
            <numerusform>%n selected</numerusform>
            <numerusform>%n selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zivo::MediaLibrary</name>
    <message numerus="yes">
        <source>%n files weren&apos;t recognised as audio, video or photos (%1).</source>
        <translation>
            <numerusform>%n file wasn&apos;t recognised as audio, video or a photo (%1).</numerusform>
            <numerusform>%n files weren&apos;t recognised as audio, video or photos (%1).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files can&apos;t be found (%1).</source>
        <translation>
            <numerusform>%n file can&apos;t be found (%1).</numerusform>
            <numerusform>%n files can&apos;t be found (%1).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>%n found</numerusform>
            <numerusform>%n found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n folder</numerusform>
            <numerusform>%n folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Created playlist “%1” with %n tracks.</source>
        <translation>
            <numerusform>Created playlist “%1” with %n track.</numerusform>
            <numerusform>Created playlist “%1” with %n tracks.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n audio files were left out: their paths aren&apos;t valid UTF-8.</source>
        <translation>
            <numerusform>%n audio file was left out: its path isn&apos;t valid UTF-8.</numerusform>
            <numerusform>%n audio files were left out: their paths aren&apos;t valid UTF-8.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n audio files were left out: their paths are longer than the system allows.</source>
        <translation>
            <numerusform>%n audio file was left out: its path is longer than the system allows.</numerusform>
            <numerusform>%n audio files were left out: their paths are longer than the system allows.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n audio files were left out: they couldn&apos;t be read.</source>
        <translation>
            <numerusform>%n audio file was left out: it couldn&apos;t be read.</numerusform>
            <numerusform>%n audio files were left out: they couldn&apos;t be read.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zivo::LibraryScreenModel</name>
    <message numerus="yes">
        <source>Remove %n items?</source>
        <translation>
            <numerusform>Remove %n item?</numerusform>
            <numerusform>Remove %n items?</numerusform>
        </translation>
    </message>
</context>
</TS>
