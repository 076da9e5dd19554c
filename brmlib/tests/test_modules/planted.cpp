// A dependency of one test module that is built into the tests' "planted"
// folder only, never beside the modules: a loader that searches the current
// directory finds it there.
extern "C" __declspec(dllexport) int BrmTestPlanted() {
  return 1;
}
