# Writes the page's service worker into SITE from TEMPLATE, its cache named by the content of
# FILES (the site's other files) and of the template: a change to any of them names a new cache.
#   cmake -DSITE=dir -DTEMPLATE=sw.js.in "-DFILES=index.html;index.js;..." -P StampWorker.cmake
file(SHA256 ${TEMPLATE} digest)
set(content "sw.js ${digest}\n")
set(FILES_JS "'./'")
foreach(name IN LISTS FILES)
    file(SHA256 ${SITE}/${name} digest)
    string(APPEND content "${name} ${digest}\n")
    string(APPEND FILES_JS ", '${name}'")
endforeach()
string(SHA256 digest "${content}")
string(SUBSTRING ${digest} 0 16 BUILD)
set(FILES ${FILES_JS})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
