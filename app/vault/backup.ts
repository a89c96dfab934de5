// Backup files: export (the stored sealed text, or the content re-sealed under a
// backup passphrase when the vault opens on this device) and restore (every check
// before a single compare-and-swap write of the file's text, unchanged).
//
//   await exportBackup(shellContext, false);                 // settings page: own status line
//   await restoreBackup(shellContext, { file, passphrase }); // throws RESTORE_FAILED on any failure
import { MAX_SEALED_CHARS, parseEnvelope, serialiseEnvelope } from "./envelope";
import { deriveVaultKey, newVaultKey, sealVault, unsealVault, type CryptoOptions } from "./vault-crypto";
import { openContent } from "./vault-content";
import { checkLegacyVault, isLegacyDocument } from "./vault-legacy";
import type { VaultStore } from "./vault-store";
import {
  downloadBlob,
  saveFile,
  savedText,
  type DownloadEnv,
  type SaveEnv,
  type SaveOutcome,
} from "../ui/download";

export const NOT_OPEN = "Open your space first";
export const BACKUP_CANCELLED = "Backup cancelled";
export const BACKUP_PROMPT_TITLE = "Choose a backup passphrase";
export const BACKUP_STARTED = "Backup download started. Check that the file was saved.";
export const BACKUP_NOT_SAVED = "The backup could not be saved. Try again or choose another folder.";
export const BACKUP_TOO_LARGE = "Backup exceeds 96 MiB";
export const NOT_UNLOCKED_FOR_RESTORE = "Unlock the current vault before replacing it";
export const RESTORE_ABORT = "Import could not complete. Return to your draft.";
export const RESTORE_FAILED =
  "Restore failed. Check the app, passphrase and backup. Your current vault was kept.";
export const RESTORED = "Backup restored. Unlock with its passphrase.";
/** Largest file the restore reads, in bytes (96 MiB). */
export const MAX_BACKUP_BYTES = MAX_SEALED_CHARS;

/** "orlo-money-YYYY-MM-DD.vanta", dated in UTC (it can differ from the local date near midnight). */
export function backupFileName(kind: string, now: Date): string {
  return `orlo-${kind}-${now.toISOString().slice(0, 10)}.vanta`;
}

/** The backup download: the sealed text as a JSON file. */
export function downloadText(name: string, text: string, env?: DownloadEnv): void {
  downloadBlob(name, text, "application/json", env);
}

/** The backup saved through the desktop's save dialog where there is one. */
export function saveBackupFile(name: string, text: string, env?: SaveEnv): Promise<SaveOutcome> {
  return saveFile(name, text, "application/json", env);
}

function outcomeOrStarted(outcome: SaveOutcome | void): SaveOutcome {
  return outcome ?? { kind: "started" };
}

/** The app shell's state and hooks that export and restore work with. */
export interface BackupContext {
  vault: VaultStore;
  kind: string;
  isProtected(): boolean;
  /** Takes in other windows' writes (the workspace's refresh). */
  refresh(): Promise<unknown>;
  /** Saves pending edits (the workspace's flush). */
  flush(): Promise<unknown>;
  /** The passphrase prompt; null when cancelled. */
  requestPassphrase(title: string): Promise<string | null>;
  setStatus(text: string): void;
  /** Saves the file; resolves with what became of it (nothing: the browser took it over). */
  download?: (name: string, text: string) => Promise<SaveOutcome> | void;
  now?: () => Date;
  crypto?: CryptoOptions;
}

export interface BackupPayload {
  vault: string;
  key: CryptoKey;
}

export async function backupPayload(ctx: BackupContext): Promise<BackupPayload> {
  if (!ctx.vault.known || ctx.vault.key === null) throw new Error(NOT_OPEN);
  await ctx.refresh();
  if (ctx.isProtected()) {
    const sealed = await ctx.vault.sealedText();
    const key = ctx.vault.key;
    if (sealed === null || key === null) throw new Error(NOT_OPEN);
    return { vault: sealed, key };
  }
  const passphrase = await ctx.requestPassphrase(BACKUP_PROMPT_TITLE);
  if (passphrase === null) throw new Error(BACKUP_CANCELLED);
  await ctx.flush();
  const made = await newVaultKey(passphrase, ctx.crypto);
  // The flush may have written: seal what is stored now (base and journal), under the
  // new key and salt; the stored vault stays as it is.
  const doc = await ctx.vault.storedContent();
  const envelope = await sealVault(doc, made.key, made.salt, ctx.kind, ctx.crypto);
  return { vault: serialiseEnvelope(envelope), key: made.key };
}

/**
 * Exports a backup and returns the text that tells where it went. A dismissed save dialog
 * fails with BACKUP_CANCELLED (nothing was written) and a failed save with BACKUP_NOT_SAVED,
 * so no caller reports a backup that does not exist.
 */
export async function exportBackup(ctx: BackupContext, announce = true): Promise<string> {
  if (!ctx.vault.known) return "";
  await ctx.flush();
  const payload = await backupPayload(ctx);
  const name = backupFileName(ctx.kind, (ctx.now ?? (() => new Date()))());
  const outcome = outcomeOrStarted(await (ctx.download ?? saveBackupFile)(name, payload.vault));
  if (outcome.kind === "cancelled") throw new Error(BACKUP_CANCELLED);
  if (outcome.kind === "failed") throw new Error(BACKUP_NOT_SAVED);
  const text = outcome.kind === "saved" ? savedText(outcome.place) : BACKUP_STARTED;
  if (announce) ctx.setStatus(text);
  return text;
}

/**
 * Whether a stored vault holds anything of the user's: a record beyond the ones every new vault
 * starts with (all money records are items), or an entry of the notebook. A vault that cannot
 * be read counts as holding something.
 */
export async function holdsUserData(ctx: BackupContext): Promise<boolean> {
  const key = ctx.vault.key;
  if (key === null) return true;
  try {
    // The stored content is the base with its journal applied: the base alone may be a
    // first start's while the journal holds everything since.
    const doc = (await ctx.vault.storedContent()) as {
      recs?: unknown;
      notebook?: unknown;
    };
    if (!Array.isArray(doc.recs)) return true;
    if (doc.recs.some((r) => (r as { type?: unknown } | null)?.type === "item")) return true;
    const notebook = doc.notebook;
    if (notebook === undefined || notebook === null) return false;
    if (typeof notebook !== "object") return true;
    return Object.values(notebook).some((entries) => !Array.isArray(entries) || entries.length > 0);
  } catch {
    return true;
  }
}

/** A chosen backup file, as far as the restore reads it. */
export interface BackupFile {
  size: number;
  text(): Promise<string>;
}

export interface CheckedBackup {
  text: string;
  key: CryptoKey;
  salt: string;
  doc: unknown;
}

/**
 * Proves file, app, passphrase and content before anything is changed. The content
 * goes through the same open path as an unlock (legacy conversion and the full vault
 * check), so a restore never stores a vault that would then refuse to open.
 */
export async function checkBackupFile(
  file: BackupFile,
  passphrase: string,
  kind: string,
  crypto?: CryptoOptions,
): Promise<CheckedBackup> {
  if (file.size > MAX_BACKUP_BYTES) throw new Error(BACKUP_TOO_LARGE);
  const text = await file.text();
  const envelope = parseEnvelope(text, kind);
  const key = await deriveVaultKey(passphrase, envelope.salt, crypto);
  // The legacy rules run while decrypting; the open below checks a current document in full.
  const check = (decrypted: unknown) =>
    isLegacyDocument(decrypted) ? checkLegacyVault(decrypted) : undefined;
  const doc = await unsealVault(envelope, key, { ...crypto, check });
  openContent(doc, kind);
  return { text, key, salt: envelope.salt, doc };
}

/** The collective parts of a restore: the window session, if any. */
export interface RestoreSession {
  flushPeers(): Promise<void>;
  lock(): void;
  abort(error: string): void;
}

export interface RestoreContext extends BackupContext {
  isUnlocked(): boolean;
  /** Note-window openings still running. */
  openings(): Promise<unknown>;
  session(): RestoreSession | null;
  /** Marks that a vault is stored. */
  markExists(): void;
  /** Locks this window with force (a reload when unlocked); the lock screen then shows `notice`. */
  lock(notice: string): void;
}

/**
 * Runs a restore. Every failure, whatever its cause, becomes RESTORE_FAILED (the cause
 * kept as `cause`) after the other windows were told to return to their drafts.
 */
export async function restoreBackup(
  ctx: RestoreContext,
  input: { file: BackupFile; passphrase: string },
): Promise<void> {
  try {
    const checked = await checkBackupFile(input.file, input.passphrase, ctx.kind, ctx.crypto);
    if (ctx.isUnlocked()) {
      await ctx.openings();
      await ctx.session()?.flushPeers();
      await ctx.flush();
    }
    const stored = await ctx.vault.readStored();
    if (stored !== null && (!ctx.isUnlocked() || !ctx.vault.isCurrent(stored))) {
      throw new Error(NOT_UNLOCKED_FOR_RESTORE);
    }
    // Nothing to keep in a vault that holds nothing of the user's (a first start's): no
    // passphrase is asked to back it up.
    if (stored !== null && (await holdsUserData(ctx))) await exportBackup(ctx, true);
    const deviceAccess = ctx.isProtected() ? null : { key: checked.key, salt: checked.salt };
    // The backup just exported may have folded the journal into a new base: the write
    // expects what this window knows now, which the check above proved current.
    const expected = stored === null ? null : ctx.vault.expected();
    const version = await ctx.vault.storage.writeSealed(expected, checked.text, null, deviceAccess);
    ctx.vault.replaced(checked.text, version);
    ctx.markExists();
    ctx.session()?.lock();
    ctx.setStatus(RESTORED);
    ctx.lock(RESTORED);
  } catch (cause) {
    try {
      ctx.session()?.abort(RESTORE_ABORT);
    } catch {
      // The failure below is what the user needs to see.
    }
    throw new Error(RESTORE_FAILED, { cause });
  }
}
