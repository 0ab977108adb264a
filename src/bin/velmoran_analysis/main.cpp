/*
 * Prints one fixed name and version line, then returns 0.
 */
#include <cstdio>

int main() {
  std::puts("zarn-velmoran-utils 0.2.1");
  return 0;
}
