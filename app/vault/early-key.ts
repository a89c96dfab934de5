// Unlocking with a passphrase spends most of its time deriving the key, which the engines
// run off the page's thread. The salt is in the stored vault, so the derivation would wait
// for the whole vault to be read; but the lock screen's own read already showed the salt.
// Starting from that salt, the derivation runs while the vault is read and decoded.

/**
 * Starts deriving the key from `hint` (null: nothing starts). The returned function gives
 * the key for the salt of the vault actually read: the early one when the salts match,
 * a fresh derivation otherwise (the vault was re-keyed meanwhile).
 */
export function earlyKey(
  hint: string | null,
  derive: (salt: string) => Promise<CryptoKey>,
): (salt: string) => Promise<CryptoKey> {
  const started = hint === null ? null : derive(hint);
  // An early derivation nobody asks for must not surface as an unhandled rejection.
  started?.catch(() => undefined);
  return (salt) => (started !== null && salt === hint ? started : derive(salt));
}
