/* The check of the plain C test programs: reports a failed condition and counts it. */
#ifndef SFYGOX_C_CHECK_H
#define SFYGOX_C_CHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(cond)                                                             \
  do {                                                                          \
    if (!(cond)) {                                                              \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      failures++;                                                               \
    }                                                                           \
  } while (0)

#endif
