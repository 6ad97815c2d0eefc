# Writes the page's service worker into SITE from TEMPLATE, with the build's own list of FILES
# (the site's other files): the size and the start of the SHA-256 of each, so that the worker
# keeps and serves only whole files of this build; and its cache named by that list and the
# template, so that a change to any of them names a new cache. The template's comment lines and
# indentation are left out of the site.
#   cmake -DSITE=dir -DTEMPLATE=sw.js.in "-DFILES=index.html;index.js;..." -P StampWorker.cmake
file(SHA256 ${TEMPLATE} digest)
set(content "sw.js ${digest}\n")
set(FILES_JS "")
foreach(name IN LISTS FILES)
    file(SHA256 ${SITE}/${name} digest)
    file(SIZE ${SITE}/${name} size)
    string(APPEND content "${name} ${digest}\n")
    string(SUBSTRING ${digest} 0 12 digest)
    string(APPEND FILES_JS "'${name}':[${size},'${digest}'],")
endforeach()
string(SHA256 digest "${content}")
string(SUBSTRING ${digest} 0 16 BUILD)
set(FILES ${FILES_JS})
file(READ ${TEMPLATE} worker)
string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" worker "${worker}")
string(REGEX REPLACE "\n[ ]+" "\n" worker "${worker}")
string(REGEX REPLACE "\n\n+" "\n" worker "${worker}")
string(REGEX REPLACE "^\n+" "" worker "${worker}")
string(CONFIGURE "${worker}" worker @ONLY)
file(WRITE ${SITE}/sw.js "${worker}")
