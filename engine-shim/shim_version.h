/* Build information that libVLC 3 does not offer as a call of its own. */
#ifndef ZIVO_SHIM_VERSION_H
#define ZIVO_SHIM_VERSION_H

#ifdef __cplusplus
extern "C" {
#endif

/* The running engine's version, packed as LIBVLC_VERSION(major, minor, revision, 0): libVLC 3 has
 * no ABI number of its own. 0 when the engine's version text cannot be read. */
int shim_abi_version(void);

#ifdef __cplusplus
}
#endif

#endif
