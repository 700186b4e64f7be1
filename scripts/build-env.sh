# Sourced by run.sh and test.sh from the repository's top folder.
# Let ccache share results between clones of the repository on one machine (paths are made relative).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# Precompiled headers are cacheable only with these relaxations.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
