# The code-generator tests find the project's script through the shell stand-in's project object.
list(APPEND WIZARD_MODEL_TEST_DEPENDS svide_host)
