// The start-up's part in signing in.
#pragma once

namespace velmor::app {

class Application;

// Takes over what older versions saved, then signs in on the thread "boot-signin". From the return
// on, the routes that replace the session wait for that thread. A failure is only logged.
void boot_sign_in_start(Application& app);

}  // namespace velmor::app
