// filled by the utility routines
