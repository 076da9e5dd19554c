# The meeting-client side of the bridge: request parameters and the client
# command line, the message channel with its reply window, install detection,
# version and capabilities, the requests with the URL-scheme launch, the
# product folders and the code-signature check.
target_sources(bridge PRIVATE
  src/client_text.cpp
  src/client_text_win.cpp
  src/plugin_param_list.cpp
  src/client_version.cpp
  src/signer_name.cpp
  src/awaited_replies.cpp
  src/client_identity.cpp
  src/win_msg_channel.cpp
  src/product_path_helper.cpp
  src/appv_shortcut.cpp
  src/product_folder_tools.cpp
  src/client_host_checks.cpp
  src/code_signature.cpp
  src/plugin_imp_helper.cpp
  src/client_requests.cpp
)
# winhelpers and bridge use each other (paths here, the logger there).
target_link_libraries(bridge PUBLIC Brmlib winhelpers version wintrust crypt32 imagehlp shell32 ole32 uuid)

add_wine_test(bridge_client_text_tests tests/client_text_test.cpp LIBS bridge)
add_wine_test(bridge_plugin_param_list_tests tests/plugin_param_list_test.cpp LIBS bridge)
add_wine_test(bridge_client_version_tests tests/client_version_test.cpp LIBS bridge)
add_wine_test(bridge_signer_name_tests tests/signer_name_test.cpp LIBS bridge)
add_wine_test(bridge_awaited_replies_tests tests/awaited_replies_test.cpp LIBS bridge)

# Tests with real processes: they run the stand-in meeting client, whose host
# window and install entry are machine-wide, so they never run in parallel.
if(BUILD_TESTING)
  add_library(bridge_standin_fixture STATIC tests/standin_fixture.cpp
    "${CMAKE_SOURCE_DIR}/standins/meeting_client/request_log.cpp")
  target_include_directories(bridge_standin_fixture PRIVATE "${CMAKE_SOURCE_DIR}/standins/meeting_client")
  target_link_libraries(bridge_standin_fixture PUBLIC bridge deps::gtest)
  project_target(bridge_standin_fixture)
endif()
if(BUILD_TESTING)
  # A process that is not the client and forges replies (trust tests).
  add_executable(bridge_reply_forger tests/reply_forger.cpp)
  target_include_directories(bridge_reply_forger PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/include")
  target_link_options(bridge_reply_forger PRIVATE -municode)
  project_target(bridge_reply_forger)
endif()
function(add_standin_test name)
  add_wine_test(${name} ${ARGN} LIBS bridge_standin_fixture)
  if(TARGET ${name})
    add_dependencies(${name} standin_meeting_client bridge_reply_forger)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK meeting_client)
  endif()
endfunction()
add_standin_test(bridge_client_channel_tests tests/client_channel_test.cpp)
add_standin_test(bridge_client_trust_tests tests/client_trust_test.cpp)
add_standin_test(bridge_client_launch_tests tests/client_launch_test.cpp)
add_standin_test(bridge_client_install_tests tests/client_install_test.cpp)
add_standin_test(bridge_code_signature_tests tests/code_signature_test.cpp)
add_wine_test(bridge_appv_shortcut_tests tests/appv_shortcut_test.cpp LIBS bridge_standin_fixture)
add_standin_test(bridge_product_folder_tools_tests tests/product_folder_tools_test.cpp)
add_wine_test(bridge_client_host_checks_tests tests/client_host_checks_test.cpp LIBS bridge)
add_wine_test(bridge_channel_lifecycle_tests tests/channel_lifecycle_test.cpp LIBS bridge)
if(BUILD_TESTING)
  # Machine state shared across test programs, never touched by two at once:
  # the lifecycle test's reply window is one the stand-in may pick when it
  # answers by window class (meeting_client); the host checks make and remove
  # the product folder under the roaming application data, where the
  # signature test keeps its settings file (and briefly points the user's
  # application-data folder elsewhere) and which Brmlib's file-name tests
  # also make and remove (product_app_data).
  set_tests_properties(bridge_channel_lifecycle_tests PROPERTIES RESOURCE_LOCK meeting_client)
  set_tests_properties(bridge_client_host_checks_tests bridge_code_signature_tests
    PROPERTIES RESOURCE_LOCK "meeting_client;product_app_data")
endif()
