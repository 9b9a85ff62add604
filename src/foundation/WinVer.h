#pragma once

#include <string>

#include "platform/system/OSVersionRecord.h"

// Naming of a Windows version for the log header, from the version record the system reports.

using platform::ExtendedVersionRecordSize;
using platform::PlainVersionRecordSize;
using platform::TOSVersionRecord;

// "Microsoft Windows XP Professional Service Pack 2 (Build 2600)" and the like. hotfixQ246009Present tells
// whether the registry key "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Hotfix\Q246009" opens, which makes
// an NT 4.0 "Service Pack 6" read "Service Pack 6a". Empty for an unknown platform or Windows 9x version.
std::string WindowsOSName(const TOSVersionRecord& version, bool hotfixQ246009Present);
