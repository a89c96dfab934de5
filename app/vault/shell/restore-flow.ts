// The restore dialog's state: the chosen file (kept out of the shown state), the backup's
// passphrase and the confirmation. The controller runs the restore itself (backup.ts).

export interface RestoreState {
  open: boolean;
  passphrase: string;
  confirmed: boolean;
  fileName: string;
}

export interface RestoreFile {
  name: string;
  size: number;
  text(): Promise<string>;
}

export const CLOSED_RESTORE: RestoreState = { open: false, passphrase: "", confirmed: false, fileName: "" };

export class RestoreFlow {
  private file: RestoreFile | null = null;

  constructor(
    private readonly get: () => RestoreState,
    private readonly show: (restore: RestoreState) => void,
  ) {}

  toggle(): void {
    if (this.get().open) this.close();
    else this.open();
  }

  open(): void {
    this.file = null;
    this.show({ ...CLOSED_RESTORE, open: true });
  }

  close(): void {
    this.file = null;
    this.show(CLOSED_RESTORE);
  }

  setFile(file: RestoreFile | null): void {
    this.file = file;
    this.show({ ...this.get(), fileName: file?.name ?? "" });
  }

  setField(patch: Partial<Pick<RestoreState, "passphrase" | "confirmed">>): void {
    this.show({ ...this.get(), ...patch });
  }

  /** What a restore would read: the file and passphrase once a file is chosen and confirmed. */
  request(): { file: RestoreFile; passphrase: string } | null {
    const restore = this.get();
    return this.file && restore.confirmed ? { file: this.file, passphrase: restore.passphrase } : null;
  }

  /** The file is forgotten (a lock, a finished restore); the dialog stays as shown. */
  forgetFile(): void {
    this.file = null;
  }

  /** The passphrase typed for the backup leaves the state once it has been used or the window locks. */
  forgetPassphrase(): void {
    this.show({ ...this.get(), passphrase: "" });
  }
}
