# The runtime's modules (src/platform/<module>/) and the modules each may
# include. cmake/CheckModuleBorders.cmake enforces it on every build.
set(ISL_MODULES core time storage scene app input render ui physics navigation animation audio services)
set(ISL_MODULE_core "")
set(ISL_MODULE_time core)
set(ISL_MODULE_storage core)
set(ISL_MODULE_scene core time app)
set(ISL_MODULE_app core time scene input storage)
set(ISL_MODULE_input core time scene app ui)
set(ISL_MODULE_render core time scene app input)
set(ISL_MODULE_ui core scene app input render)
set(ISL_MODULE_physics core scene app)
set(ISL_MODULE_navigation core scene app physics)
set(ISL_MODULE_animation core scene app physics)
set(ISL_MODULE_audio core scene app)
set(ISL_MODULE_services core time scene app input render ui storage)

# Edges still to be broken (they close cycles): the scene reaches the
# Application for its clock and the loaded scenes, the Application owns the
# touch controls, and the on-screen controls are UI widgets.
set(ISL_PENDING_EDGES "scene>app" "app>input" "input>ui")

# Each library's headers belong to the modules that wrap it.
set(ISL_LIBRARIES bullet recast sdl gl openal sqlite stb httplib)
set(ISL_LIBRARY_bullet_HEADERS "^(bt[A-Za-z]+\\.h|BulletCollision/|BulletDynamics/|LinearMath/)")
set(ISL_LIBRARY_bullet_MODULES physics)
set(ISL_LIBRARY_recast_HEADERS "^(Recast|Detour|DebugUtils|recastnavigation/)")
set(ISL_LIBRARY_recast_MODULES navigation)
set(ISL_LIBRARY_sdl_HEADERS "^SDL")
set(ISL_LIBRARY_sdl_MODULES render)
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
