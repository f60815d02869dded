# Fails unless SCRUBLINE_UPDATE_BASE_URL is https://host[:port]: the endpoint's answer decides
# what the user is offered to download, so it must come over https. Included by the top-level
# CMakeLists.txt and run alone (cmake -D... -P) by the tests.
if(NOT SCRUBLINE_UPDATE_BASE_URL MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "SCRUBLINE_UPDATE_BASE_URL must be https://host (optionally :port), "
    "without a path or trailing slash; got \"${SCRUBLINE_UPDATE_BASE_URL}\"")
endif()
