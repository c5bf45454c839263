# Manual pages and bash completion, built with the programs and installed under share/:
# - orvane-cli.1 by help2man from the built orvane-cli's --help and --version, with every command's
#   own --help as the section COMMANDS;
# - orvane.1 the same way, once the desktop program answers --version and --help;
# both compressed (.1.gz, as Debian installs manual pages);
# - the bash completion of orvane-cli, printed by orvane-cli-completion from the option tables.
# Included from the top CMakeLists.txt; the same file runs as a script (cmake -P) to make a page.

if(CMAKE_SCRIPT_MODE_FILE)
    # Script mode: -DHELP2MAN= -DPROGRAM= -DNAME= -DSUMMARY= -DOUTPUT= [-DCOMMANDS=a;b] [-DSTAMP=]
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(COMMAND ${PROGRAM} --version TIMEOUT 20 RESULT_VARIABLE result OUTPUT_VARIABLE version
                    ERROR_QUIET)
    if(NOT result EQUAL 0 OR NOT version MATCHES "^${NAME} [0-9]")
        # The desktop program may not answer --version yet: no page, and no failure of the build.
        message(STATUS "${NAME} does not answer --version: no manual page made")
        file(REMOVE ${OUTPUT} ${OUTPUT}.gz)
        if(STAMP)
            file(WRITE ${STAMP} "")
        endif()
        return()
    endif()
    get_filename_component(folder ${OUTPUT} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    set(include_option "")
    if(COMMANDS)
        set(include_file ${OUTPUT}.h2m)
        set(include_option --include=${include_file})
        file(WRITE ${include_file} "[COMMANDS]\n")
        foreach(command IN LISTS COMMANDS)
            execute_process(COMMAND ${PROGRAM} ${command} --help TIMEOUT 20 OUTPUT_VARIABLE help
                            COMMAND_ERROR_IS_FATAL ANY)
            # Roff: backslashes escaped, a line beginning with a dot or a quote kept as text.
            string(REPLACE "\\" "\\e" help "${help}")
            string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
            file(APPEND ${include_file} ".SS ${command}\n.nf\n${help}.fi\n")
        endforeach()
    endif()
    execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --name=${SUMMARY} ${include_option}
                            --output=${OUTPUT} ${PROGRAM}
                    TIMEOUT 60 COMMAND_ERROR_IS_FATAL ANY)
    if(COMMANDS)
        file(REMOVE ${include_file})
    endif()
    # -n: no name or time in the header, so that the same page compresses to the same bytes.
    execute_process(COMMAND gzip -9nf ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
    if(STAMP)
        file(WRITE ${STAMP} "")
    endif()
    return()
endif()

set(ORVANE_SHARE_DIR ${CMAKE_BINARY_DIR}/share)

set(ORVANE_COMPLETION_FILE ${ORVANE_SHARE_DIR}/bash-completion/completions/orvane-cli)
add_custom_command(OUTPUT ${ORVANE_COMPLETION_FILE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_SHARE_DIR}/bash-completion/completions
                   COMMAND orvane-cli-completion ${ORVANE_COMPLETION_FILE}
                   DEPENDS orvane-cli-completion
                   COMMENT "Writing the bash completion of orvane-cli" VERBATIM)
add_custom_target(orvane_cli_completion ALL DEPENDS ${ORVANE_COMPLETION_FILE})
install(FILES ${ORVANE_COMPLETION_FILE} DESTINATION share/bash-completion/completions)

find_program(ORVANE_HELP2MAN help2man)
if(NOT ORVANE_HELP2MAN)
    message(STATUS "help2man not found: no manual pages (Debian package help2man)")
    return()
endif()

set(ORVANE_MAN_DIR ${ORVANE_SHARE_DIR}/man/man1)
set(ORVANE_CLI_COMMANDS extract show purge merge reformat split clean)
add_custom_command(OUTPUT ${ORVANE_MAN_DIR}/orvane-cli.1.gz
                   COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${ORVANE_HELP2MAN} -DPROGRAM=$<TARGET_FILE:orvane-cli>
                           -DNAME=orvane-cli "-DSUMMARY=harvest e-mail addresses and manage address lists"
                           -DOUTPUT=${ORVANE_MAN_DIR}/orvane-cli.1 "-DCOMMANDS=${ORVANE_CLI_COMMANDS}"
                           -P ${CMAKE_CURRENT_LIST_FILE}
                   DEPENDS orvane-cli ${CMAKE_CURRENT_LIST_FILE}
                   COMMENT "Writing the manual page of orvane-cli" VERBATIM)
add_custom_target(orvane_cli_man ALL DEPENDS ${ORVANE_MAN_DIR}/orvane-cli.1.gz)
install(FILES ${ORVANE_MAN_DIR}/orvane-cli.1.gz DESTINATION share/man/man1)

# The desktop program's page: only when it is built and its sources answer --version (otherwise running
# it would start the windows); its --version output decides whether a page is made.
set(ORVANE_APP_ANSWERS_VERSION OFF)
if(TARGET orvane)
    file(GLOB_RECURSE app_sources ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/gui/app/*.cpp)
    foreach(source IN LISTS app_sources)
        file(STRINGS ${source} version_lines REGEX "\"--version\"")
        if(version_lines)
            set(ORVANE_APP_ANSWERS_VERSION ON)
        endif()
    endforeach()
endif()
if(ORVANE_APP_ANSWERS_VERSION)
    set(ORVANE_APP_MAN_STAMP ${CMAKE_BINARY_DIR}/orvane_man.stamp)
    add_custom_command(OUTPUT ${ORVANE_APP_MAN_STAMP}
                       COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${ORVANE_HELP2MAN} -DPROGRAM=$<TARGET_FILE:orvane>
                               -DNAME=orvane "-DSUMMARY=harvest e-mail addresses and manage address lists"
                               -DOUTPUT=${ORVANE_MAN_DIR}/orvane.1 -DSTAMP=${ORVANE_APP_MAN_STAMP}
                               -P ${CMAKE_CURRENT_LIST_FILE}
                       DEPENDS orvane ${CMAKE_CURRENT_LIST_FILE}
                       COMMENT "Writing the manual page of orvane" VERBATIM)
    add_custom_target(orvane_man ALL DEPENDS ${ORVANE_APP_MAN_STAMP})
    install(FILES ${ORVANE_MAN_DIR}/orvane.1.gz DESTINATION share/man/man1 OPTIONAL)
endif()
