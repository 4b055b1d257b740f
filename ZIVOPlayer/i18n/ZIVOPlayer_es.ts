<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AVVideoSurface</name>
    <message>
        <source>Audio track</source>
        <translation>Pista de audio</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Subtítulos</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivados</translation>
    </message>
    <message>
        <source>Audio output</source>
        <translation>Salida de audio</translation>
    </message>
</context>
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
    <name>VLCVideoSurface</name>
    <message>
        <source>This file couldn&apos;t be played. It may be damaged or use a format this app can&apos;t read yet.</source>
        <translation>No se ha podido reproducir este archivo. Puede que esté dañado o que use un formato que esta app aún no puede leer.</translation>
    </message>
    <message>
        <source>Audio track</source>
        <translation>Pista de audio</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Subtítulos</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivados</translation>
    </message>
</context>
<context>
    <name>VideoPlayerScreen</name>
    <message>
        <source>Close video</source>
        <translation>Cerrar vídeo</translation>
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
    <name>ZIVOVideoChrome</name>
    <message>
        <source>Exit Full Screen</source>
        <translation>Salir de pantalla completa</translation>
    </message>
    <message>
        <source>Enter Full Screen</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Fit to screen</source>
        <translation>Ajustar a la pantalla</translation>
    </message>
    <message>
        <source>Fill screen</source>
        <translation>Llenar la pantalla</translation>
    </message>
    <message>
        <source>Back 10 seconds</source>
        <translation>Retroceder 10 segundos</translation>
    </message>
    <message>
        <source>Forward 10 seconds</source>
        <translation>Avanzar 10 segundos</translation>
    </message>
    <message>
        <source>Vol</source>
        <translation>Vol</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Graves</translation>
    </message>
    <message>
        <source>Mid</source>
        <translation>Medios</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Agudos</translation>
    </message>
</context>
<context>
    <name>zivo::AVVideoModel</name>
    <message>
        <source>Default Output</source>
        <translation>Salida predeterminada</translation>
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
<context>
    <name>zivo::VideoSession</name>
    <message>
        <source>“%1” can&apos;t be found any more. It may have been moved or deleted.</source>
        <translation>Ya no se encuentra “%1”. Puede que se haya movido o eliminado.</translation>
    </message>
    <message>
        <source>This file couldn&apos;t be played. It may be damaged or use a format this app can&apos;t read yet.</source>
        <translation>No se ha podido reproducir este archivo. Puede que esté dañado o que use un formato que esta app aún no puede leer.</translation>
    </message>
</context>
</TS>
