# The report and option-page tests run under the shell stand-in's host window.
list(APPEND PROJECT_TEST_DEPENDS svide_host)
