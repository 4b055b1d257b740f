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
    <name>zivo::LibraryView</name>
    <message numerus="yes">
        <source>Remove %n items?</source>
        <translation>
            <numerusform>Remove %n item?</numerusform>
            <numerusform>Remove %n items?</numerusform>
        </translation>
    </message>
</context>
</TS>
