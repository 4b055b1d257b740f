<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>FilePicker</name>
    <message>
        <source>Add Files</source>
        <translation>Añadir archivos</translation>
    </message>
</context>
<context>
    <name>FolderPicker</name>
    <message>
        <source>Add Folder as Playlist</source>
        <translation>Añadir carpeta como lista</translation>
    </message>
</context>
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
    <name>LicensesView</name>
    <message>
        <source>Licences</source>
        <translation>Licencias</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>libVLC (VideoLAN)</source>
        <translation>libVLC (VideoLAN)</translation>
    </message>
    <message>
        <source>ZIVO Player opens MKV, AVI, WebM, WMV, FLV and other formats with libVLC, the engine behind VLC media player, made by the VideoLAN project and its contributors. libVLC is free software under the GNU Lesser General Public License, version 2.1 or later (LGPL).</source>
        <translation>ZIVO Player abre MKV, AVI, WebM, WMV, FLV y otros formatos con libVLC, el motor de VLC media player, creado por el proyecto VideoLAN y sus colaboradores. libVLC es software libre bajo la Licencia Pública General Reducida de GNU, versión 2.1 o posterior (LGPL).</translation>
    </message>
    <message>
        <source>ZIVO Player carries no copy of libVLC of its own: it uses the one your system provides, version %1 here, from Debian&apos;s packages libvlc5, libvlccore9 and vlc-plugin-base. It links to libVLC as a shared library, loaded when the program first needs it, and made no change to it. Some of the plug-ins in those packages, such as the x264 and x265 encoders, are licensed under the GNU General Public License (GPL).</source>
        <translation>ZIVO Player no lleva una copia propia de libVLC: usa la que proporciona tu sistema, aquí la versión %1, de los paquetes de Debian libvlc5, libvlccore9 y vlc-plugin-base. Se enlaza con libVLC como biblioteca compartida, que se carga cuando el programa la necesita por primera vez, y no le ha hecho ningún cambio. Algunos complementos de esos paquetes, como los codificadores x264 y x265, tienen licencia GNU General Public License (GPL).</translation>
    </message>
    <message>
        <source>Your rights</source>
        <translation>Tus derechos</translation>
    </message>
    <message>
        <source>You can get the VLC source code from VideoLAN, and the source code of your system&apos;s packages from Debian (for example with “apt-get source vlc”). Since libVLC is a shared library, you can use ZIVO Player with a modified version of it, for your own use: install your build in place of the system&apos;s packages, or start ZIVO Player with LD_LIBRARY_PATH set to the folder that holds your libvlc and libvlccore.</source>
        <translation>Puedes obtener el código fuente de VLC de VideoLAN, y el de los paquetes de tu sistema de Debian (por ejemplo con «apt-get source vlc»). Como libVLC es una biblioteca compartida, puedes usar ZIVO Player con una versión modificada de ella, para tu propio uso: instala tu compilación en lugar de los paquetes del sistema, o inicia ZIVO Player con LD_LIBRARY_PATH apuntando a la carpeta que contiene tus libvlc y libvlccore.</translation>
    </message>
    <message>
        <source>Write to</source>
        <translation>Escribe a</translation>
    </message>
    <message>
        <source>Nothing in the terms of this app limits your rights under the LGPL, including modifying libVLC for your own use and reverse engineering to debug those modifications.</source>
        <translation>Nada en las condiciones de esta app limita tus derechos bajo la LGPL, incluidos modificar libVLC para tu propio uso y aplicar ingeniería inversa para depurar esas modificaciones.</translation>
    </message>
    <message>
        <source>VLC source code (VideoLAN)</source>
        <translation>Código fuente de VLC (VideoLAN)</translation>
    </message>
    <message>
        <source>Text of the LGPL 2.1</source>
        <translation>Texto de la LGPL 2.1</translation>
    </message>
    <message>
        <source>Other software</source>
        <translation>Otro software</translation>
    </message>
    <message>
        <source>ZIVO Player uses these libraries of your system, each under its own licence:</source>
        <translation>ZIVO Player usa estas bibliotecas de tu sistema, cada una con su propia licencia:</translation>
    </message>
    <message>
        <source>It carries two fonts, with their licence texts:</source>
        <translation>Incluye dos tipos de letra, con los textos de sus licencias:</translation>
    </message>
    <message>
        <source>libVLC&apos;s plug-ins, as Debian ships them, bring these libraries, each under its own licence. The full terms of every package are in /usr/share/doc on your system.</source>
        <translation>Los complementos de libVLC, tal como los distribuye Debian, traen estas bibliotecas, cada una con su propia licencia. Las condiciones completas de cada paquete están en /usr/share/doc de tu sistema.</translation>
    </message>
    <message>
        <source>Kordo</source>
        <translation>Kordo</translation>
    </message>
    <message>
        <source>ZIVO Player talks to libVLC through Kordo, a wrapper by %1, under the MIT License.</source>
        <translation>ZIVO Player se comunica con libVLC a través de Kordo, una capa de %1, bajo la licencia MIT.</translation>
    </message>
</context>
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
    <name>MoreFromZIVOView</name>
    <message>
        <source>More from ZIVO Systems</source>
        <translation>Más de ZIVO Systems</translation>
    </message>
    <message>
        <source>A two-deck DJ mixer for tablets and phones that plays your own music, with scratching, sync and MIDI controllers.</source>
        <translation>Un mezclador de DJ de dos platos para tabletas y teléfonos que reproduce tu propia música, con scratch, sincronización y controladores MIDI.</translation>
    </message>
    <message>
        <source>A binaural beat generator with pure tones and a live oscilloscope.</source>
        <translation>Un generador de pulsos binaurales con tonos puros y un osciloscopio en directo.</translation>
    </message>
    <message>
        <source>A sleep sound mixer of live noise, rain, wind and waves, with a fade-out timer.</source>
        <translation>Un mezclador de sonidos para dormir con ruido, lluvia, viento y olas en directo, y un temporizador de desvanecimiento.</translation>
    </message>
    <message>
        <source>Visit %1</source>
        <translation>Visita %1</translation>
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
    <name>PhotoViewer</name>
    <message>
        <source>This photo can&apos;t be shown.</source>
        <translation>Esta foto no se puede mostrar.</translation>
    </message>
    <message>
        <source>Close photo</source>
        <translation>Cerrar foto</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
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
    <message>
        <source>%1, playing</source>
        <translation>%1, en reproducción</translation>
    </message>
    <message>
        <source>%1, paused</source>
        <translation>%1, en pausa</translation>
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
    <name>SettingsView</name>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>What it plays today</source>
        <translation>Qué reproduce hoy</translation>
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
        <source>Video other than MP4 and MOV, such as MKV, AVI or WebM, and audio the built-in reader can&apos;t open, such as WMA or APE, play through libVLC, the engine of VLC.</source>
        <translation>El vídeo que no es MP4 ni MOV, como MKV, AVI o WebM, y el audio que el lector integrado no puede abrir, como WMA o APE, se reproducen con libVLC, el motor de VLC.</translation>
    </message>
    <message>
        <source>Adding files</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>Click + and pick files from any folder or drive. They stay where they are. Pick a folder, or drag one onto the window, and it becomes a playlist of the audio inside. You can also open files with ZIVO Player from your file manager.</source>
        <translation>Haz clic en + y elige archivos de cualquier carpeta o unidad. Se quedan donde están. Elige una carpeta, o arrástrala a la ventana, y se convierte en una lista con el audio que contiene. También puedes abrir archivos con ZIVO Player desde tu gestor de archivos.</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidad</translation>
    </message>
    <message>
        <source>ZIVO Player works entirely on your device. No accounts, no ads, no analytics and no network access. Your files are never uploaded or copied anywhere.</source>
        <translation>ZIVO Player funciona por completo en tu dispositivo. Sin cuentas, sin anuncios, sin analíticas y sin acceso a la red. Tus archivos nunca se suben ni se copian a ningún sitio.</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>Open-source software</source>
        <translation>Software de código abierto</translation>
    </message>
    <message>
        <source>Some formats are played with libVLC from the VideoLAN project, licensed under the LGPL 2.1. The notices, the source code and your rights are on the next screen.</source>
        <translation>Algunos formatos se reproducen con libVLC del proyecto VideoLAN, con licencia LGPL 2.1. Los avisos, el código fuente y tus derechos están en la siguiente pantalla.</translation>
    </message>
    <message>
        <source>Licences and source code</source>
        <translation>Licencias y código fuente</translation>
    </message>
    <message>
        <source>ZIVO Player %1</source>
        <translation>ZIVO Player %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>Hay que reiniciar</translation>
    </message>
    <message>
        <source>Close and reopen the app to apply the new language.</source>
        <translation>Cierra y vuelve a abrir la app para aplicar el nuevo idioma.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>VideoPlayerScreen</name>
    <message>
        <source>Audio output</source>
        <translation>Salida de audio</translation>
    </message>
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
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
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
    <name>ZIVOVideoSurface</name>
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
    <message>
        <source>Picture in Picture</source>
        <translation>Imagen en imagen</translation>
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
    <name>zivo::LibraryScreenModel</name>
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
    <message numerus="yes">
        <source>%n files weren&apos;t recognised as audio, video or photos (%1).</source>
        <translation>
            <numerusform>%n archivo no se ha reconocido como audio, vídeo ni foto (%1).</numerusform>
            <numerusform>%n archivos no se han reconocido como audio, vídeo ni fotos (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” can&apos;t be found any more. It may have been moved or deleted.</source>
        <translation>Ya no se encuentra “%1”. Puede que se haya movido o eliminado.</translation>
    </message>
    <message numerus="yes">
        <source>%n files can&apos;t be found (%1).</source>
        <translation>
            <numerusform>No se encuentra %n archivo (%1).</numerusform>
            <numerusform>No se encuentran %n archivos (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking for audio files in “%1”… %2 in %3</source>
        <translation>Buscando archivos de audio en “%1”… %2 en %3</translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>%n encontrado</numerusform>
            <numerusform>%n encontrados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n carpeta</numerusform>
            <numerusform>%n carpetas</numerusform>
        </translation>
    </message>
    <message>
        <source>No audio files in “%1” could be added.</source>
        <translation>No se ha podido añadir ningún archivo de audio de “%1”.</translation>
    </message>
    <message>
        <source>No audio files were found in “%1”.</source>
        <translation>No se han encontrado archivos de audio en “%1”.</translation>
    </message>
    <message numerus="yes">
        <source>Created playlist “%1” with %n tracks.</source>
        <translation>
            <numerusform>Se ha creado la lista “%1” con %n pista.</numerusform>
            <numerusform>Se ha creado la lista “%1” con %n pistas.</numerusform>
        </translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Sistema de archivos</translation>
    </message>
    <message numerus="yes">
        <source>%n audio files were left out: their paths aren&apos;t valid UTF-8.</source>
        <translation>
            <numerusform>Se ha omitido %n archivo de audio: su ruta no es texto UTF-8 válido.</numerusform>
            <numerusform>Se han omitido %n archivos de audio: sus rutas no son texto UTF-8 válido.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n audio files were left out: their paths are longer than the system allows.</source>
        <translation>
            <numerusform>Se ha omitido %n archivo de audio: su ruta es más larga de lo que permite el sistema.</numerusform>
            <numerusform>Se han omitido %n archivos de audio: sus rutas son más largas de lo que permite el sistema.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n audio files were left out: they couldn&apos;t be read.</source>
        <translation>
            <numerusform>Se ha omitido %n archivo de audio: no se ha podido leer.</numerusform>
            <numerusform>Se han omitido %n archivos de audio: no se han podido leer.</numerusform>
        </translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
    <message>
        <source>the file is larger than the system allows</source>
        <translation>el archivo es más grande de lo que permite el sistema</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>el disco es de solo lectura</translation>
    </message>
    <message>
        <source>permission was denied</source>
        <translation>se ha denegado el permiso</translation>
    </message>
    <message>
        <source>The library couldn&apos;t be saved: %1 (%2). The last saved library is kept, and saving is tried again at the next change.</source>
        <translation>No se ha podido guardar la biblioteca: %1 (%2). Se conserva la última biblioteca guardada y se volverá a intentar guardar con el próximo cambio.</translation>
    </message>
    <message>
        <source>a folder is in its place</source>
        <translation>hay una carpeta en su lugar</translation>
    </message>
    <message>
        <source>something other than a file is in its place</source>
        <translation>hay algo que no es un archivo en su lugar</translation>
    </message>
    <message>
        <source>the file in its place is larger than 1 GiB</source>
        <translation>el archivo que hay en su lugar ocupa más de 1 GiB</translation>
    </message>
    <message>
        <source>the file in its place couldn&apos;t be read or renamed</source>
        <translation>el archivo que hay en su lugar no se ha podido leer ni renombrar</translation>
    </message>
    <message>
        <source>The library couldn&apos;t be saved: %1 (%2). What is there is left untouched; once it has been moved away, the next change saves the library.</source>
        <translation>No se ha podido guardar la biblioteca: %1 (%2). No se toca lo que hay ahí; en cuanto se retire, el próximo cambio guardará la biblioteca.</translation>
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
