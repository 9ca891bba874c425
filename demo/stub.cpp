// Stand-in for the game and its driver programs in the demo directory: shows
// the argument vector it was started with and keeps it in stub-argv.txt.
#include <cstdio>

int main(int argc, char **argv) {
  std::FILE *log = std::fopen("stub-argv.txt", "w");
  std::printf("%s started with %d arguments:\n", argv[0], argc);
  for (int i = 0; i < argc; i++) {
    std::printf("  argv[%d] = \"%s\"\n", i, argv[i]);
    if (log)
      std::fprintf(log, "%s\n", argv[i]);
  }
  if (log)
    std::fclose(log);
  return 0;
}
