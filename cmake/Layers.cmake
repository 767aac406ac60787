# One static library per source folder; sources are picked up from the folder itself.

# Automoc does not notice on its own that a re-glob found a new file (its dependency on the source
# list is order-only): when the list changed, its timestamp goes, so that it looks again. Nothing is
# rewritten when the list is the same, so a build with no change has nothing to do.
function(qd_autogen_follows_sources name srcs)
    list(SORT srcs)
    list(JOIN srcs "\n" text)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    set(old "")
    if(EXISTS ${list_file})
        file(READ ${list_file} old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE ${list_file} "${text}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
endfunction()

function(qd_add_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(kind core)
    foreach(dep Qt6::Widgets platform_ui core data)
        if(dep IN_LIST ARG_DEPS)
            set(kind widgets)
        endif()
    endforeach()
    if(NOT srcs)
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(CONFIGURE OUTPUT ${stub} CONTENT "// empty layer\n")
        set(srcs ${stub})
        set(kind "")
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    qd_autogen_follows_sources(${name} "${srcs}")
    if(kind)
        qd_precompile(${name} ${kind})
    endif()
endfunction()

# One test executable per test folder: every tst_*.cpp in it registers its test classes.
function(qd_add_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE testsupport ${ARG_DEPS})
    qd_autogen_follows_sources(${name} "${srcs}")
    qd_precompile(${name} widgets)
    # The tests run the stand-in server and the database tool as separate processes.
    foreach(tool qd_standin_server mkdb)
        if(TARGET ${tool})
            add_dependencies(${name} ${tool})
        endif()
    endforeach()
    add_test(NAME ${name} COMMAND ${name})
    # The time limit only catches a hang: on a loaded machine the slowest executable, with rows that
    # wait out a server's silence on purpose, takes several minutes.
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QD_SOURCE_DIR=${PROJECT_SOURCE_DIR};QD_BINARY_DIR=${CMAKE_BINARY_DIR};QD_PROGRAM_DIR=${QD_PROGRAM_DIR}"
        TIMEOUT 1800)
endfunction()
