# Sourced by the web scripts: Debian's Emscripten finds its node modules
# (acorn) only through NODE_PATH, and node 20's own fetch breaks its loader.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_NODE_JS=${EM_NODE_JS:-$(command -v node)}
