# Compiler settings shared by every target of the project.

if(PULVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# pulvo_defaults(<target>): warnings on for our own code.
function(pulvo_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
