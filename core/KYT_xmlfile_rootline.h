// The root search of KYT_xmlfile.h for a reader that needs the attributes of the root's start
// tag: as FindXMLRoot and FindXMLRootAndCoding (the next read starts after the root's start
// tag), with the root's whole start line handed back in RootLine.
#pragma once

#include "core/KYT_xmlfile.h"

namespace kyt {

bool FindXMLRootLine(TextFile& F, StringView Tag, StringView DataID, String& RootLine);
bool FindXMLRootLine(TStream& S, StringView Tag, StringView DataID, TStreamText& Coding,
                     String& RootLine);

}  // namespace kyt
