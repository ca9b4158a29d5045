# The runtime's modules (src/platform/<module>/) and the modules each may
# include. cmake/CheckModuleBorders.cmake enforces it on every build.
set(ISL_MODULES core time storage scene app input render ui physics navigation animation audio services window)
set(ISL_MODULE_core "")
set(ISL_MODULE_time core)
set(ISL_MODULE_storage core)
# The scene reads its clock and the loaded scenes through SceneHost, which
# the Application implements.
set(ISL_MODULE_scene core time)
# The frame loop and the registry of runtime systems that the modules
# listed after it plug into.
set(ISL_MODULE_app core time scene storage)
set(ISL_MODULE_input core time scene app)
set(ISL_MODULE_render core time scene app)
# The on-screen touch controls are widgets, so they live here.
set(ISL_MODULE_ui core scene app input render)
set(ISL_MODULE_physics core scene app)
set(ISL_MODULE_navigation core scene app physics)
set(ISL_MODULE_animation core scene app physics)
set(ISL_MODULE_audio core scene app)
set(ISL_MODULE_services core time scene app input render ui storage)
# The windowed and screenshot driver: SDL's window and event pump feed
# RawInput and step the application while the renderer draws.
set(ISL_MODULE_window core time app input render)

# Each library's headers belong to the modules that wrap it.
set(ISL_LIBRARIES bullet recast sdl gl openal sqlite stb httplib)
set(ISL_LIBRARY_bullet_HEADERS "^(bt[A-Za-z]+\\.h|BulletCollision/|BulletDynamics/|LinearMath/)")
set(ISL_LIBRARY_bullet_MODULES physics)
set(ISL_LIBRARY_recast_HEADERS "^(Recast|Detour|DebugUtils|recastnavigation/)")
set(ISL_LIBRARY_recast_MODULES navigation)
set(ISL_LIBRARY_sdl_HEADERS "^SDL")
set(ISL_LIBRARY_sdl_MODULES render window)
set(ISL_LIBRARY_gl_HEADERS "^(epoxy/|GL/)")
set(ISL_LIBRARY_gl_MODULES render)
set(ISL_LIBRARY_openal_HEADERS "^AL/")
set(ISL_LIBRARY_openal_MODULES audio)
set(ISL_LIBRARY_sqlite_HEADERS "^sqlite3")
set(ISL_LIBRARY_sqlite_MODULES storage services)
set(ISL_LIBRARY_stb_HEADERS "^stb_")
set(ISL_LIBRARY_stb_MODULES render ui)
set(ISL_LIBRARY_httplib_HEADERS "^httplib")
set(ISL_LIBRARY_httplib_MODULES services)
