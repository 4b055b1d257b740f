<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ZIVOPlayerApp</name>
    <message>
        <source>ZIVO Player</source>
        <translation>ZIVO Player</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
</context>
<context>
    <name>zivo::MediaLibrary</name>
    <message>
        <source>New Playlist</source>
        <translation>Nueva lista</translation>
    </message>
    <message>
        <source>%1 wasn&apos;t recognised as audio, video or a photo.</source>
        <translation>%1 no se ha reconocido como audio, vídeo ni foto.</translation>
    </message>
    <message>
        <source>%1 files weren&apos;t recognised as audio, video or photos (%2).</source>
        <translation>%1 archivos no se han reconocido como audio, vídeo ni fotos (%2).</translation>
    </message>
    <message>
        <source>No audio files were found in “%1”.</source>
        <translation>No se han encontrado archivos de audio en “%1”.</translation>
    </message>
    <message>
        <source>Created playlist “%1” with %2 tracks.</source>
        <translation>Se ha creado la lista “%1” con %2 pistas.</translation>
    </message>
</context>
</TS>
