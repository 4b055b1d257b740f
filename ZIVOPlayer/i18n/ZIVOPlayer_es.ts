<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>LibraryDialogs</name>
    <message>
        <source>Heads up</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Files you picked from the Files app stay where they are. Copies stored inside ZIVO Player are deleted for good.</source>
        <translation>Los archivos que elegiste en la app Archivos se quedan donde están. Las copias guardadas dentro de ZIVO Player se eliminan para siempre.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>Add Folder as Playlist</source>
        <translation>Añadir carpeta como lista</translation>
    </message>
</context>
<context>
    <name>LibraryItemRow</name>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>LibraryScreen</name>
    <message>
        <source>ZIVO Player</source>
        <translation>ZIVO Player</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>New Playlist</source>
        <translation>Nueva lista</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Añadir archivos…</translation>
    </message>
    <message>
        <source>Add Folder as Playlist…</source>
        <translation>Añadir carpeta como lista…</translation>
    </message>
    <message>
        <source>New Empty Playlist…</source>
        <translation>Nueva lista vacía…</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Add music, videos or photos from the Files app. Nothing is uploaded and no account is needed.</source>
        <translation>Añade música, vídeos o fotos desde la app Archivos. No se sube nada y no hace falta ninguna cuenta.</translation>
    </message>
    <message>
        <source>No playlists yet</source>
        <translation>Aún no hay listas</translation>
    </message>
    <message>
        <source>Pick a folder and it becomes a playlist, or make one from the ⋯ menu on any song.</source>
        <translation>Elige una carpeta y se convertirá en una lista, o crea una desde el menú ⋯ de cualquier canción.</translation>
    </message>
</context>
<context>
    <name>PlaylistRow</name>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Delete Playlist</source>
        <translation>Eliminar lista</translation>
    </message>
    <message numerus="yes">
        <source>%n tracks</source>
        <translation>
            <numerusform>%n pista</numerusform>
            <numerusform>%n pistas</numerusform>
        </translation>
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
    <name>SelectionBar</name>
    <message numerus="yes">
        <source>%n selected</source>
        <translation>
            <numerusform>%n seleccionado</numerusform>
            <numerusform>%n seleccionados</numerusform>
        </translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Añadir a una lista</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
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
    <name>zivo::LibraryRows</name>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
</context>
<context>
    <name>zivo::LibraryView</name>
    <message>
        <source>All</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>Listas</translation>
    </message>
    <message>
        <source>Play Next</source>
        <translation>Reproducir a continuación</translation>
    </message>
    <message>
        <source>Add to Queue</source>
        <translation>Añadir a la cola</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>Añadir a una lista</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Mostrar en el gestor de archivos</translation>
    </message>
    <message>
        <source>Remove from Library</source>
        <translation>Quitar de la biblioteca</translation>
    </message>
    <message>
        <source>New Playlist…</source>
        <translation>Nueva lista…</translation>
    </message>
    <message>
        <source>Your library is empty</source>
        <translation>Tu biblioteca está vacía</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>Aún no hay nada aquí</translation>
    </message>
    <message>
        <source>Remove “%1”?</source>
        <translation>¿Quitar “%1”?</translation>
    </message>
    <message numerus="yes">
        <source>Remove %n items?</source>
        <translation>
            <numerusform>¿Quitar %n elemento?</numerusform>
            <numerusform>¿Quitar %n elementos?</numerusform>
        </translation>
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
