"""Reads the project's C++ sources for the scripts that check them."""
import os


def read_sources(root, tops, skip_dirs=()):
    """Repository path -> text of every .h and .cpp file below the given top folders,
    leaving out the folders (repository paths) that start with one of skip_dirs."""
    files = {}
    for top in tops:
        for dirpath, dirnames, names in os.walk(os.path.join(root, top)):
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, '/')
            if skip_dirs and rel_dir.startswith(tuple(skip_dirs)):
                dirnames[:] = []
                continue
            for n in names:
                if n.endswith(('.h', '.cpp')):
                    full = os.path.join(dirpath, n)
                    rel = os.path.relpath(full, root).replace(os.sep, '/')
                    with open(full, encoding='utf-8', errors='replace') as f:
                        files[rel] = f.read()
    return files
