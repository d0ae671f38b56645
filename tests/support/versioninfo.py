"""A Windows file's version resource as Explorer's file properties show it: its string table's
language and code page, its strings, the fixed version numbers and flags."""

import pefile


def version_resource(path):
    """The VERSIONINFO of the PE file at `path`: (tables, strings, translations, fixed) with
    tables the string tables' language-and-code-page keys, strings the first table's values by
    name, translations the VarFileInfo's, and fixed the fixed part as a dict of its fields."""
    exe = pefile.PE(path, fast_load=True)
    exe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not hasattr(exe, "FileInfo"):
        raise AssertionError("%s has no version resource" % path)
    blocks = {block.Key: block for block in exe.FileInfo[0]}
    tables = blocks[b"StringFileInfo"].StringTable
    strings = {key.decode(): value.decode() for key, value in tables[0].entries.items()}
    translations = [var.entry for var in blocks[b"VarFileInfo"].Var]
    info = exe.VS_FIXEDFILEINFO[0]
    fixed = {field: getattr(info, field) for field in (
        "FileVersionMS", "FileVersionLS", "ProductVersionMS", "ProductVersionLS",
        "FileFlagsMask", "FileFlags", "FileOS", "FileType", "FileSubtype", "FileDateMS",
        "FileDateLS")}
    exe.close()
    return [table.LangID.decode() for table in tables], strings, translations, fixed


def four_numbers(most, least):
    """A fixed version's two words as Explorer writes them, a.b.c.d."""
    return "%d.%d.%d.%d" % (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)
