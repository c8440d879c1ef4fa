# audesp_library(<target>): a static library for the source folder that declares it. Its headers
# are reached as "<folder under src>/<file>.h" through an include root that holds that folder
# alone, so a library sees only its own headers and those of the libraries it links: a room that
# includes a room above it does not build.
function(audesp_library name)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
    set(root "${PROJECT_BINARY_DIR}/include-roots/${name}")
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT EXISTS "${root}/${folder}")
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    endif()
    add_library(${name} STATIC)
    target_include_directories(${name} PUBLIC "${root}")
endfunction()
