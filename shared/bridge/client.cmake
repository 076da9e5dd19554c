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
)
target_link_libraries(bridge PUBLIC version wintrust crypt32 shell32 ole32 uuid)

add_wine_test(bridge_client_text_tests tests/client_text_test.cpp LIBS bridge)
add_wine_test(bridge_plugin_param_list_tests tests/plugin_param_list_test.cpp LIBS bridge)
add_wine_test(bridge_client_version_tests tests/client_version_test.cpp LIBS bridge)
add_wine_test(bridge_signer_name_tests tests/signer_name_test.cpp LIBS bridge)
