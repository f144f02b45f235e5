#pragma once
// Names of the byte strings, files, archives and lists, for headers that pass them by pointer or
// reference only.

namespace base {

class KString;
class KStringList;
class KFile;
class KMemoryFile;
class KArchive;
class CObject;
class CObList;
class KObList;

}  // namespace base
