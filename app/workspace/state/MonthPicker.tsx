// The app's month field with the person's regional format.
import { MonthField, type MonthFieldProps } from "../../ui/MonthField";
import { useRegion } from "./runtime-context";

export function MonthPicker(props: Omit<MonthFieldProps, "locale">) {
  return <MonthField {...props} locale={useRegion()} />;
}
