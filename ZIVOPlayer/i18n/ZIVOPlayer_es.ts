<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>RepeatMode</name>
    <message>
        <source>Repeat off</source>
        <translation>Repetición desactivada</translation>
    </message>
    <message>
        <source>Repeat all</source>
        <translation>Repetir todo</translation>
    </message>
    <message>
        <source>Repeat one</source>
        <translation>Repetir una</translation>
    </message>
</context>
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
    <name>zivo::AudioPlayerEngine</name>
    <message>
        <source>“%1” can&apos;t be found any more. It may have been moved or deleted.</source>
        <translation>Ya no se encuentra “%1”. Puede que se haya movido o eliminado.</translation>
    </message>
    <message>
        <source>“%1” couldn&apos;t be opened. It may be damaged or in a format this app can&apos;t read yet.</source>
        <translation>No se ha podido abrir “%1”. Puede que esté dañado o en un formato que esta app aún no sabe leer.</translation>
    </message>
    <message>
        <source>“%1” can&apos;t be played: the sound output could not be started.</source>
        <translation>No se puede reproducir “%1”: no se ha podido iniciar la salida de sonido.</translation>
    </message>
    <message>
        <source>Nothing playing</source>
        <translation>No se está reproduciendo nada</translation>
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
