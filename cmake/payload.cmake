# The payload: assets/ and the dashboard's npm libraries and fonts, sealed into one blob inside the program.

velmor_program(velmor-pack tools/pack_payload.cpp velmor_payload)

set(npm_stamp ${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json)
add_custom_command(
  OUTPUT ${npm_stamp}
  COMMAND npm ci --ignore-scripts --no-audit --no-fund --silent
  DEPENDS package-lock.json
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Installing the npm packages")

set(vendor public/ui2/vendor)
set(fonts node_modules/@fontsource-variable)

# <name in the payload>=<file or folder in the checkout>
set(payload_contents
    public=assets/public
    ${vendor}/alpine.js=node_modules/alpinejs/dist/module.esm.min.js
    ${vendor}/uplot.js=node_modules/uplot/dist/uPlot.esm.js
    ${vendor}/uplot.css=node_modules/uplot/dist/uPlot.min.css
    ${vendor}/figtree.woff2=${fonts}/figtree/files/figtree-latin-wght-normal.woff2
    ${vendor}/figtree-licence.txt=${fonts}/figtree/LICENSE
    ${vendor}/fraunces.woff2=${fonts}/fraunces/files/fraunces-latin-wght-normal.woff2
    ${vendor}/fraunces-licence.txt=${fonts}/fraunces/LICENSE
    data=assets/data
    data/shipped_presets=assets/presets
    node/sign_in.js=assets/steam/sign_in.js
    package.json=assets/steam/package.json
    service.json=assets/service.json)

file(GLOB_RECURSE assets CONFIGURE_DEPENDS assets/*)
set(payload ${PROJECT_BINARY_DIR}/payload.bin)
add_custom_command(
  OUTPUT ${payload}
  COMMAND velmor-pack ${payload} ${payload_contents}
  DEPENDS velmor-pack ${assets} ${npm_stamp}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Packing the payload")

# The linker names the blob's bounds _binary_payload_bin_start and _binary_payload_bin_end.
add_custom_command(
  OUTPUT payload.o
  COMMAND ${CMAKE_LINKER} -r -b binary -z noexecstack -o payload.o payload.bin
  DEPENDS ${payload})
if(TARGET velmor)
  target_sources(velmor PRIVATE ${PROJECT_BINARY_DIR}/payload.o)
endif()
