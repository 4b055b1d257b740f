# Writes the x86-64 assembly of the stubs of one shared library; run by cmake/ZivoDeferredLibraries.cmake:
#   cmake -DNM=<nm> -DREADELF=<readelf> -DLIBRARY=<path> -DOUTPUT=<file.s> -P DeferredLibraryStubs.cmake
# Each function the library exports gets a hidden symbol of its name that jumps through a slot; weak, so that a
# definition of the program's own goes first, as it went before the library's. The slot first holds an entry that
# keeps the argument registers and asks zivo_deferred_resolve (platform/deferred-libraries) to load the library,
# which points every slot at its function, and then jumps on to the function. Data the library exports gets no
# stub: a program that takes any fails to link.

execute_process(COMMAND ${READELF} -dW ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT dynamic MATCHES "\\(SONAME\\)[^[\n]*\\[([^]\n]+)\\]")
  message(FATAL_ERROR "${LIBRARY} names no soname")
endif()
set(soname ${CMAKE_MATCH_1})

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(functions)
foreach(line IN LISTS symbols)
  # Code (T), weak code (W) and indirect functions (i); of a versioned name, only the version a new link takes (@@).
  if(line MATCHES "^([A-Za-z0-9_.$]+)(@@[^ ]+)? [TWi] ")
    list(APPEND functions ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES functions)
list(SORT functions)
list(LENGTH functions count)
if(count EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} exports no function")
endif()

set(stubs "")
set(slots "")
set(names "")
set(offsets "")
set(index 0)
set(offset 0)
foreach(function IN LISTS functions)
  math(EXPR slot "${index} * 8")
  string(APPEND stubs "
	.weak ${function}
	.hidden ${function}
	.type ${function}, %function
	.p2align 4
${function}:
	.cfi_startproc
	jmp *.Lslots+${slot}(%rip)
	.cfi_endproc
	.size ${function}, .-${function}
	.cfi_startproc
.Lfirst${index}:
	movl $${index}, %r11d
	jmp .Lresolve
	.cfi_endproc
")
  string(APPEND slots "	.quad .Lfirst${index}\n")
  string(APPEND names "	.asciz \"${function}\"\n")
  string(APPEND offsets "	.long ${offset}\n")
  string(LENGTH "${function}" length)
  math(EXPR offset "${offset} + ${length} + 1")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.new "# The stubs of ${soname}, written by cmake/DeferredLibraryStubs.cmake.
	.text
${stubs}
# From the first entry of a function, its index in %r11: keeps what a call may pass in registers (%al counts
# the vector registers of a variadic call), resolves, and jumps to the function as if called directly.
	.p2align 4
.Lresolve:
	.cfi_startproc
	pushq %rbp
	.cfi_def_cfa_offset 16
	.cfi_offset %rbp, -16
	movq %rsp, %rbp
	.cfi_def_cfa_register %rbp
	pushq %rdi
	pushq %rsi
	pushq %rdx
	pushq %rcx
	pushq %r8
	pushq %r9
	pushq %rax
	pushq %r11
	subq $128, %rsp
	movdqu %xmm0, 0(%rsp)
	movdqu %xmm1, 16(%rsp)
	movdqu %xmm2, 32(%rsp)
	movdqu %xmm3, 48(%rsp)
	movdqu %xmm4, 64(%rsp)
	movdqu %xmm5, 80(%rsp)
	movdqu %xmm6, 96(%rsp)
	movdqu %xmm7, 112(%rsp)
	leaq .Llibrary(%rip), %rdi
	movl %r11d, %esi
	call zivo_deferred_resolve
	movq %rax, %r11
	movdqu 0(%rsp), %xmm0
	movdqu 16(%rsp), %xmm1
	movdqu 32(%rsp), %xmm2
	movdqu 48(%rsp), %xmm3
	movdqu 64(%rsp), %xmm4
	movdqu 80(%rsp), %xmm5
	movdqu 96(%rsp), %xmm6
	movdqu 112(%rsp), %xmm7
	addq $136, %rsp
	popq %rax
	popq %r9
	popq %r8
	popq %rcx
	popq %rdx
	popq %rsi
	popq %rdi
	popq %rbp
	.cfi_restore %rbp
	.cfi_def_cfa %rsp, 8
	jmp *%r11
	.cfi_endproc

	.section .rodata
.Lsoname:
	.asciz \"${soname}\"
.Lnames:
${names}
	.p2align 2
.Loffsets:
${offsets}
	.data
	.p2align 3
.Lslots:
${slots}
# struct zivo_deferred_library (platform/deferred-libraries/DeferredLibrary.h)
.Llibrary:
	.quad .Lsoname
	.quad .Lnames
	.quad .Loffsets
	.quad .Lslots
	.quad ${count}
	.quad 0

	.section .note.GNU-stack, \"\", %progbits
")
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY)
