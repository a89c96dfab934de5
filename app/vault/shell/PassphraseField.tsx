export interface PassphraseFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  autoComplete: "new-password" | "current-password" | "off";
  name?: string;
  minLength?: number;
  maxLength?: number;
  disabled?: boolean;
  autoFocus?: boolean;
  /** Id of the note that explains the rules for this passphrase. */
  describedBy?: string | undefined;
}

/** A labelled, required password input, as every passphrase form of the shell shows it. */
export function PassphraseField({
  label,
  value,
  onChange,
  autoComplete,
  describedBy,
  ...input
}: PassphraseFieldProps) {
  return (
    <label className="field">
      <span className="field-label">{label}</span>
      <input
        type="password"
        required
        autoComplete={autoComplete}
        aria-describedby={describedBy}
        value={value}
        onChange={(e) => onChange(e.currentTarget.value)}
        {...input}
      />
    </label>
  );
}
