<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>MiniPlayerBar</name>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
</context>
<context>
    <name>NowPlayingView</name>
    <message>
        <source>Close player</source>
        <translation>Cerrar el reproductor</translation>
    </message>
    <message>
        <source>NOW PLAYING</source>
        <translation>REPRODUCIENDO</translation>
    </message>
    <message>
        <source>Up Next</source>
        <translation>A continuación</translation>
    </message>
    <message>
        <source>Oscilloscope not available for this format</source>
        <translation>El osciloscopio no está disponible para este formato</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Shuffle on</source>
        <translation>Aleatorio activado</translation>
    </message>
    <message>
        <source>Shuffle off</source>
        <translation>Aleatorio desactivado</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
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
        <source>Next</source>
        <translation>Siguiente</translation>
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
    <name>PlaylistDetailView</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Aleatorio</translation>
    </message>
    <message>
        <source>This playlist is empty</source>
        <translation>Esta lista está vacía</translation>
    </message>
    <message>
        <source>Use the ⋯ menu on any song in your library and choose Add to Playlist.</source>
        <translation>Usa el menú ⋯ de cualquier canción de tu biblioteca y elige Añadir a lista.</translation>
    </message>
    <message>
        <source>Play Next</source>
        <translation>Reproducir a continuación</translation>
    </message>
    <message>
        <source>Add to Queue</source>
        <translation>Añadir a la cola</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Save as Playlist</source>
        <translation>Guardar como lista</translation>
    </message>
    <message>
        <source>Up Next</source>
        <translation>A continuación</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>New Playlist</source>
        <translation>Nueva lista</translation>
    </message>
    <message>
        <source>Playlist name</source>
        <translation>Nombre de la lista</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>ReorderableRow</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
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
