// A Java VM started in the test process on the recording host classes, handed to JniHelper.
#pragma once

#include <jni.h>

#include <string>

namespace javahost {

// Starts the VM on first use (one per process; it lives until exit) and records it with JniHelper.
JNIEnv* env();
// Everything the recording host was asked since the last call, one call per line.
std::string drainCalls();
// Signs the player in (or out) with `playerID` on the recording game service.
void configureGameService(bool signedIn, const std::string& playerID);
// Makes the game service's next retrieve-state read throw a Java exception.
void throwOnNextStateRead();

}  // namespace javahost
