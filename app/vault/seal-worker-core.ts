// What the sealing worker does with one request: open (once) its own connection to the
// vault database, seal the text and write it with compare-and-swap. Failures before the
// write began say so, and the page then seals in its own thread instead.
import { PieceReader, type ContentPieces } from "./content-pieces";
import { sealTextAndWrite } from "./seal-text";
import { openVaultDb, writeSealed, type SealRequest } from "./vault-db";
import { messageOf } from "../store/engine/op-error";

export interface SealMessage {
  id: number;
  kind: string;
  request: Omit<SealRequest, "content"> & { pieces: ContentPieces };
}

export type SealAnswer =
  | { id: number; ok: true; version: string; base: string | null; bytes: number | null }
  | { id: number; ok: false; message: string; notStarted: boolean };

let connection: Promise<IDBDatabase> | null = null;
// Every request's pieces are read first, whatever happens next, so the worker holds
// exactly the entries the page believes it holds.
const reader = new PieceReader();

/** Entry texts the page sends ahead of a save (`PieceWriter.prime`). */
export interface HoldMessage {
  hold: [number, string][];
}

export function holdPieces(message: HoldMessage): void {
  reader.hold(message.hold);
}

export async function answerSealRequest(
  message: SealMessage,
  open: (kind: string) => Promise<IDBDatabase> = openVaultDb,
): Promise<SealAnswer> {
  const { pieces, ...rest } = message.request;
  let text: string;
  try {
    text = reader.read(pieces);
  } catch (error) {
    return { id: message.id, ok: false, message: messageOf(error), notStarted: false };
  }
  let db: IDBDatabase;
  try {
    connection ??= open(message.kind);
    db = await connection;
  } catch (error) {
    connection = null;
    return { id: message.id, ok: false, message: messageOf(error), notStarted: true };
  }
  try {
    const written = await sealTextAndWrite(
      {
        writeSealed: (expected, next, legacy, access, keep) =>
          writeSealed(db, expected, next, legacy, access, keep),
      },
      { ...rest, text },
    );
    // The sealed text stays here: posting 20+ MiB back would cost the page what the
    // worker saved it. The page reads it from storage when it needs it (a backup).
    return {
      id: message.id,
      ok: true,
      version: written.version,
      base: written.base ?? null,
      bytes: written.bytes ?? null,
    };
  } catch (error) {
    // A closed connection (another tab upgraded the database) is opened again next time.
    connection = null;
    return { id: message.id, ok: false, message: messageOf(error), notStarted: false };
  }
}
