/* A small program to try nebhelp on: put the cursor on a name such as
   strcpy or malloc and start nebhelp. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char *argv[]) {
  const char *name = argc > 1 ? argv[1] : "world";
  char *greeting = malloc(strlen(name) + 8);
  if (greeting == NULL) return 1;
  strcpy(greeting, "Hello, ");
  strcat(greeting, name);
  if (strcmp(name, "world") == 0) puts("Nobody in particular.");
  printf("%s!\n", greeting);
  free(greeting);
  return 0;
}
