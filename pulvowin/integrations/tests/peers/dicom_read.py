# Reads a DICOM file with pydicom (Debian python3-pydicom), the way a viewing station does, and prints one
# JSON line with what it found: the character set, the patient's name decoded in the set the file
# declares, the values of the patient ID (one per value), the class and the identifiers, the encapsulated
# document's type and its first bytes. With a second argument the encapsulated document is written there.
import json
import sys

import pydicom

ds = pydicom.dcmread(sys.argv[1])
patient_id = ds.data_element("PatientID").value if "PatientID" in ds else None
if patient_id is None:
    ids = []
elif isinstance(patient_id, str):
    ids = [patient_id]
else:
    ids = [str(v) for v in patient_id]
document = ds.get("EncapsulatedDocument", b"") or b""
if len(sys.argv) > 2:
    with open(sys.argv[2], "wb") as out:
        out.write(document)
charset = ds.get("SpecificCharacterSet", "")
print(json.dumps({
    "charset": charset if isinstance(charset, str) else "\\".join(charset),
    "patientName": str(ds.get("PatientName", "")),
    "patientIds": ids,
    "sopClass": str(ds.get("SOPClassUID", "")),
    "sopInstance": str(ds.get("SOPInstanceUID", "")),
    "mediaInstance": str(ds.file_meta.get("MediaStorageSOPInstanceUID", "")),
    "study": str(ds.get("StudyInstanceUID", "")),
    "series": str(ds.get("SeriesInstanceUID", "")),
    "mime": str(ds.get("MIMETypeOfEncapsulatedDocument", "")),
    "documentStart": document[:5].decode("latin-1"),
    "documentLength": len(document),
}))
